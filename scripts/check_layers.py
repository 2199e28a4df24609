#!/usr/bin/env python3
"""Checks the layers of src/: every #include "folder/file.h" of a source file must name its own
folder or a folder of a lower layer, and the folders must not include one another in a cycle.
The engine (src/engine) stands apart: it includes only its own files, and the rest of the program
reaches it only through its public headers (src/engine/include).

Usage: check_layers.py [SOURCE_DIR] [--stamp FILE]
Prints each offending include (file, line, what it includes) and exits 1; exits 0 when the
layers hold (and then touches the stamp file, when given)."""
import os
import re
import sys

# Bottom up. A folder may include its own files and those of the folders of lower layers.
LAYERS = [
    ["host"],
    ["workbook", "addin", "computation"],
    ["results"],
    ["pictures"],
    ["sheets", "graphs", "correlation", "import"],
    ["run"],
    ["commands"],
    ["gui"],
    ["app"],
]
ENGINE = "engine"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def level_of():
    return {folder: i for i, layer in enumerate(LAYERS) for folder in layer}


def sources(folder):
    for dirpath, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                yield os.path.join(dirpath, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def find_cycle(edges):
    """A cycle of the folder graph as a list of folders, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(root):
    src = os.path.join(root, "src")
    levels = level_of()
    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    problems = []
    edges = {}
    for folder in folders:
        base = os.path.join(src, folder)
        has_code = any(True for _ in sources(base))
        if folder != ENGINE and folder not in levels and has_code:
            problems.append(f"src/{folder}: a folder of no layer; add it to LAYERS in {os.path.relpath(__file__, root)}")
            continue
        for path in sources(base):
            rel = os.path.relpath(path, root)
            here = os.path.dirname(path)
            for number, name in includes(path):
                if folder == ENGINE:
                    inside = [here, os.path.join(src, ENGINE), os.path.join(src, ENGINE, "include")]
                    if any(os.path.isfile(os.path.join(d, name)) for d in inside):
                        continue
                    if os.path.isfile(os.path.join(src, name)):
                        problems.append(f"{rel}:{number}: the engine includes \"{name}\" of the add-in side")
                    continue
                if os.path.isfile(os.path.join(here, name)) or "/" not in name:
                    continue
                target = name.split("/")[0]
                if not os.path.isfile(os.path.join(src, name)):
                    continue
                if target == folder:
                    continue
                if target == ENGINE:
                    problems.append(f"{rel}:{number}: \"{name}\" is inside the engine; use its public headers")
                    continue
                edges.setdefault(folder, set()).add(target)
                if target in levels and levels[target] >= levels[folder]:
                    where = "the same layer" if levels[target] == levels[folder] else "a higher layer"
                    problems.append(f"{rel}:{number}: \"{name}\" is of {where} (src/{folder} may include only lower layers)")
    cycle = find_cycle(edges)
    if cycle:
        problems.append("the folders include one another in a cycle: " + " -> ".join(cycle))
    return problems


def main(argv):
    args = list(argv)
    stamp = None
    if "--stamp" in args:
        i = args.index("--stamp")
        stamp = args[i + 1]
        del args[i:i + 2]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check(root)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"{len(problems)} include(s) break the layers of src/", file=sys.stderr)
        return 1
    if stamp:
        with open(stamp, "w"):
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
