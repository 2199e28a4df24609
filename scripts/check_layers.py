#!/usr/bin/env python3
"""Checks the layers of src/: every #include of a source file that names a file of src/ (as
"folder/file.h", <folder/file.h> or a relative "../folder/file.h", resolved the way the compiler
finds it) must name its own folder or a folder of a lower layer, and the folders must not include
one another in a cycle.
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
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def level_of():
    return {folder: i for i, layer in enumerate(LAYERS) for folder in layer}


def sources(folder):
    for dirpath, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                yield os.path.join(dirpath, name)


def includes(path):
    """(line number, name, quoted?) of each #include of the file."""
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) or m.group(2), m.group(1) is not None


def resolve(name, quoted, here, search):
    """The file an include finds: a quoted name in the including file's folder first, then in the
    include folders; None for a file outside them (the system's and the libraries' headers)."""
    for folder in ([here] if quoted else []) + search:
        path = os.path.normpath(os.path.join(folder, name))
        if os.path.isfile(path):
            return path
    return None


def inside(path, folder):
    return os.path.commonpath([os.path.abspath(path), os.path.abspath(folder)]) == os.path.abspath(folder)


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
            engine = os.path.join(src, ENGINE)
            engine_include = os.path.join(engine, "include")
            for number, name, quoted in includes(path):
                shown = f'"{name}"' if quoted else f"<{name}>"
                if folder == ENGINE:
                    found = resolve(name, quoted, here, [engine_include, engine])
                    if found is not None and inside(found, engine):
                        continue
                    if found is not None or os.path.isfile(os.path.join(src, name)):
                        problems.append(f"{rel}:{number}: the engine includes {shown} of the add-in side")
                    continue
                found = resolve(name, quoted, here, [src, engine_include])
                if found is None or not inside(found, src):
                    continue
                target = os.path.relpath(found, src).split(os.sep)[0]
                if target == folder:
                    continue
                if target == ENGINE:
                    if not inside(found, engine_include):
                        problems.append(f"{rel}:{number}: {shown} is inside the engine; use its public headers")
                    continue
                edges.setdefault(folder, set()).add(target)
                if target in levels and levels[target] >= levels[folder]:
                    where = "the same layer" if levels[target] == levels[folder] else "a higher layer"
                    problems.append(f"{rel}:{number}: {shown} is of {where} (src/{folder} may include only lower layers)")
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
