#!/usr/bin/env python3
"""Checks that the source files compiled together in one unity unit share no file-local name.

The libraries and test programs are compiled as unity units: several .cpp files of one target
included into one translation unit. A helper of one file (in an unnamed namespace, `static`, or a
namespace-scope constant) then meets the helpers of the other files. Two types or variables of
one name fail to compile, but two functions of one name and different parameters overload each
other silently, and a call of one file can bind to the helper of another. So no name defined at
namespace scope in a .cpp file may be defined in another .cpp file of the same target, unless both
are functions with external linkage (overloads declared in a header). A using-directive or a
using-declaration at namespace scope of a .cpp file would reach into the files after it, and is
refused as well; a using-declaration or alias counts as a definition of its name (the same alias
in two files is allowed).

The same holds between a file-local name and a name that a header the target includes declares in
the same namespace (headers are looked for beside the including file and in the --include folders).

Usage: check-unity-names.py [--include DIR]... TARGETS_FILE   (lines "target: a.cpp;b.cpp;...")
       check-unity-names.py [--include DIR]... --expect N FILE.cpp...
                            (the files as one target; exits 0 when exactly N problems are found)
Prints each problem (the name and the files defining it) and exits 1 when there is any."""
import collections
import os
import re
import sys

TOKEN = re.compile(r"[A-Za-z_]\w*|::|->|\.\.\.|[0-9][\w.']*|\S")
MACRO_NAME = re.compile(r"^[A-Z][A-Z0-9_]*$")
SPECIFIERS = {"static", "inline", "constexpr", "consteval", "constinit", "const", "extern", "thread_local",
              "volatile", "mutable", "virtual", "explicit", "friend", "typename", "unsigned", "signed",
              "[[", "]]", "nodiscard", "maybe_unused"}


def code_of(text):
    """The text with comments, string and character literals and preprocessor lines blanked."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                    break
                if text[k - 1] == "\\":
                    j = k + 1
                    continue
                break
            out.append("".join("\n" if ch == "\n" else " " for ch in text[i:k]))
            i = k
            continue
        line_start = c == "\n"
        m = re.match(r'R"([^()\s]{0,16})\(', text[i:i + 20]) if c == "R" and (i == 0 or not (
            text[i - 1].isalnum() or text[i - 1] == "_")) else None
        if m:
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + "".join("\n" for ch in text[i:end] if ch == "\n"))
            i = end
        elif text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def tokens(text):
    for number, line in enumerate(code_of(text).split("\n"), 1):
        for m in TOKEN.finditer(line):
            yield number, m.group(0)


def skip_template_header(stmt):
    """The statement without a leading template<...> (nested brackets counted)."""
    while stmt and stmt[0] == "template" and len(stmt) > 1 and stmt[1] == "<":
        depth, k = 0, 1
        while k < len(stmt):
            if stmt[k] == "<":
                depth += 1
            elif stmt[k] == ">":
                depth -= 1
                if depth == 0:
                    break
            elif stmt[k] == ">>":
                depth -= 2
            k += 1
        stmt = stmt[k + 1:]
    return stmt


def top_level_index(stmt, wanted):
    """The index of the first token of `wanted` outside (), <> and [], or -1."""
    paren = angle = square = 0
    for k, t in enumerate(stmt):
        if t in wanted and paren == 0 and angle == 0 and square == 0:
            return k
        if t == "(":
            paren += 1
        elif t == ")":
            paren -= 1
        elif t == "[":
            square += 1
        elif t == "]":
            square -= 1
        elif t == "<" and paren == 0 and k > 0 and stmt[k - 1] != "operator":
            angle += 1
        elif t == ">" and paren == 0 and angle > 0:
            angle -= 1
    return -1


def name_before(stmt, k):
    """The declared name ending just before index k, or None when it is qualified (A::b)."""
    j = k - 1
    while j >= 0 and stmt[j] == "]":  # an array: name[...]
        depth = 0
        while j >= 0:
            if stmt[j] == "]":
                depth += 1
            elif stmt[j] == "[":
                depth -= 1
                if depth == 0:
                    break
            j -= 1
        j -= 1
    if j < 0:
        return None
    # operator== and the like
    for back in range(1, 4):
        if j - back + 1 >= 0 and stmt[j - back + 1] == "operator":
            name = "operator" + "".join(stmt[j - back + 2:j + 1])
            return None if j - back >= 0 and stmt[j - back] == "::" else name
    if not re.match(r"^[A-Za-z_]\w*$", stmt[j]):
        return None
    if j > 0 and stmt[j - 1] in ("::", "~"):
        return None
    return stmt[j]


def declaration(stmt, ends_with_brace):
    """(kind, name, linkage-internal?) of a namespace-scope statement, or None."""
    stmt = skip_template_header(stmt)
    if not stmt:
        return None
    if stmt[0] == "namespace" and len(stmt) > 2 and stmt[2] == "=":
        return ("alias", stmt[1], True, "".join(stmt[3:]).lstrip(":"))
    static = "static" in stmt[:4]
    if stmt[0] == "using":
        if len(stmt) > 1 and stmt[1] == "namespace":
            return ("using-directive", "".join(stmt[2:]), True)
        if "=" in stmt:
            return ("alias", stmt[1], True, "".join(stmt[3:]))
        return ("alias", stmt[-1], True, "".join(stmt[1:]))
    if stmt[0] == "typedef":
        k = top_level_index(stmt, {"("})
        return ("type", stmt[-1] if k < 0 else name_before(stmt, len(stmt)), True)
    lead = [t for t in stmt if t not in SPECIFIERS]
    if lead and lead[0] in ("class", "struct", "union", "enum"):
        rest = lead[1:]
        if rest and rest[0] in ("class", "struct"):
            rest = rest[1:]
        if rest and re.match(r"^[A-Za-z_]\w*$", rest[0]) and (len(rest) == 1 or rest[1] in (":", "final")):
            if ends_with_brace or len(rest) == 1:
                return ("type" if ends_with_brace else "type-declaration", rest[0], True)
        # otherwise an elaborated type before a declaration: struct stat Stat(...)
    if stmt[0] in ("static_assert", "extern", "friend") or MACRO_NAME.match(stmt[0]):
        if stmt[0] != "extern":
            return None
    eq = top_level_index(stmt, {"="})
    brace_init = ends_with_brace and eq < 0 and top_level_index(stmt, {"("}) < 0
    paren = top_level_index(stmt, {"("})
    if eq >= 0 and (paren < 0 or eq < paren) or brace_init:
        name = name_before(stmt, eq if eq >= 0 else len(stmt))
        if not name:
            return None
        internal = static or "constexpr" in stmt[:eq] or "const" in stmt[:eq] and "extern" not in stmt
        # int a = 1, b = 2: the later declarators too
        more = []
        k = eq
        while True:
            comma = top_level_index(stmt[k:], {","}) if k >= 0 else -1
            if comma < 0:
                break
            k += comma + 1
            nxt = top_level_index(stmt[k:], {"=", ","})
            other = name_before(stmt, k + nxt if nxt >= 0 else len(stmt))
            if other:
                more.append(other)
        return ("variable", name, internal, None, more)
    if paren >= 0:
        name = name_before(stmt, paren)
        if not name or MACRO_NAME.match(name):
            return None
        return ("function" if ends_with_brace else "function-declaration", name, static)
    if not ends_with_brace:
        name = name_before(stmt, len(stmt))
        if name and "extern" not in stmt:
            return ("variable", name, static or "constexpr" in stmt or "const" in stmt)
    return None


def namespace_of(scopes):
    """The named namespace a declaration stands in (an unnamed one adds nothing)."""
    return "::".join(s[3:] for s in scopes if s.startswith("ns:"))


def definitions(path):
    """The names a file declares at namespace scope: [(line, kind, name, internal, aliased, namespace)]."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    found = []
    scopes = []  # "ns:<name>", "anon" or "block"
    stmt, stmt_line = [], 0
    pending_after_block = None  # a class or initializer: skip to its ';'
    for number, tok in tokens(text):
        in_block = any(s == "block" for s in scopes)
        if in_block:
            if tok == "{":
                scopes.append("block")
            elif tok == "}":
                scopes.pop()
            continue
        if tok == "}":
            if scopes:
                scopes.pop()
            stmt = []
            continue
        if pending_after_block is not None:
            if tok == ";":
                pending_after_block = None
                stmt = []
            elif tok == "{":
                scopes.append("block")
            continue
        if not stmt:
            stmt_line = number
        if tok == "{":
            if stmt and stmt[0] == "namespace":
                scopes.append("anon" if len(stmt) == 1 else "ns:" + "".join(stmt[1:]))
                stmt = []
                continue
            if stmt[:2] == ["extern", '""']:
                scopes.append("extern")
                stmt = []
                continue
            if stmt and stmt[0] == "inline" and len(stmt) > 1 and stmt[1] == "namespace":
                scopes.append("ns:" + "".join(stmt[2:]))
                stmt = []
                continue
            d = declaration(stmt, True)
            if d:
                found.append((stmt_line, d[0], d[1], d[2] or "anon" in scopes, d[3] if len(d) > 3 else None,
                              namespace_of(scopes)))
            lead = [t for t in skip_template_header(stmt) if t not in SPECIFIERS]
            is_function = d is not None and d[0] == "function"
            if not is_function and (lead[:1] and lead[0] in ("class", "struct", "union", "enum")
                                    or top_level_index(stmt, {"="}) >= 0 or (d and d[0] == "variable")):
                pending_after_block = True
            scopes.append("block")
            stmt = []
            continue
        if tok == ";":
            d = declaration(stmt, False) if stmt else None
            if d:
                found.append((stmt_line, d[0], d[1], d[2] or "anon" in scopes, d[3] if len(d) > 3 else None,
                              namespace_of(scopes)))
                for other in (d[4] if len(d) > 4 else []):
                    found.append((stmt_line, d[0], other, d[2] or "anon" in scopes, None, namespace_of(scopes)))
            stmt = []
            continue
        stmt.append(tok)
    return found


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([^>"]+)[>"]', re.M)


def reachable_headers(files, include_dirs):
    """The headers of the project that the files include, directly or through other headers."""
    seen = set()
    todo = list(files)
    while todo:
        path = todo.pop()
        with open(path, encoding="utf-8", errors="replace") as f:
            names = INCLUDE.findall(f.read())
        for name in names:
            for folder in [os.path.dirname(path)] + include_dirs:
                candidate = os.path.normpath(os.path.join(folder, name))
                if os.path.isfile(candidate):
                    if candidate not in seen and not candidate.endswith((".cpp", ".cc")):
                        seen.add(candidate)
                        todo.append(candidate)
                    break
    return sorted(seen)


def header_problems(target, files, include_dirs):
    """A file-local name of a .cpp file that a header of the target declares in the same namespace:
    in a unity unit that includes the header, the two overload or clash."""
    declared = collections.defaultdict(list)
    forward_only = collections.defaultdict(lambda: True)
    for header in reachable_headers(files, include_dirs):
        for line, kind, name, internal, aliased, namespace in definitions(header):
            if not kind.startswith("alias"):
                declared[(namespace, name)].append(f"{header}:{line}")
                forward_only[(namespace, name)] &= kind == "type-declaration"
    problems = []
    for path in files:
        seen = set()
        for line, kind, name, internal, aliased, namespace in definitions(path):
            if not internal or kind == "alias" or (namespace, name) in seen:
                continue
            seen.add((namespace, name))
            # A class a header declares only ahead ("class X;") is completed here, not redefined.
            if kind == "type" and forward_only[(namespace, name)]:
                continue
            if (namespace, name) in declared:
                problems.append(f"{target}: '{name}' of {path}:{line} is declared by a header the target includes: "
                                f"{declared[(namespace, name)][0]}")
    return problems


def problems_of(target, files):
    problems = []
    by_name = collections.defaultdict(list)
    for path in files:
        seen = set()
        for line, kind, name, internal, aliased, _ in definitions(path):
            if kind == "using-directive":
                problems.append(f"{path}:{line}: 'using namespace {name}' at namespace scope reaches into the other "
                                f"files of {target}")
                continue
            if kind == "alias":
                kind = "alias of " + aliased
            if kind in ("function-declaration", "type-declaration"):
                kind = kind.split("-")[0]
                if not internal:
                    continue
            key = (name, path)
            if key in seen:
                continue
            seen.add(key)
            by_name[name].append((path, line, kind, internal))
    for name, places in sorted(by_name.items()):
        # What the name stands for in each file: functions with external linkage are overloads
        # declared in a header (one thing), the same alias in several files is one thing.
        things = set()
        for path, _, kind, internal in places:
            if kind == "function" and not internal:
                things.add("external")
            elif kind.startswith("alias of "):
                things.add(kind)
            else:
                things.add((path, kind))
        if len(things) < 2 or (len(things) == 2 and "external" in things
                               and any(isinstance(t, str) and t.endswith("::" + name) for t in things)):
            continue
        where = ", ".join(f"{p}:{line}" for p, line, _, _ in places)
        problems.append(f"{target}: '{name}' is defined in {len(places)} files compiled together: {where}")
    return problems


def main(argv):
    args = list(argv)
    expect = None
    include_dirs = []
    while "--include" in args:
        i = args.index("--include")
        include_dirs.append(args[i + 1])
        del args[i:i + 2]
    if args[:1] == ["--expect"]:
        expect = int(args[1])
        args = args[2:]
        targets = {"the given files": args}
    else:
        targets = {}
        with open(args[0]) as f:
            for line in f:
                if ":" not in line:
                    continue
                target, sources = line.split(":", 1)
                files = [s for s in sources.strip().split(";") if s.endswith((".cpp", ".cc"))]
                if files:
                    targets[target.strip()] = files
    problems = []
    for target, files in sorted(targets.items()):
        problems += problems_of(target, files)
        problems += header_problems(target, files, include_dirs)
    for p in problems:
        print(p)
    if expect is not None:
        if len(problems) != expect:
            print(f"expected {expect} problem(s), found {len(problems)}", file=sys.stderr)
            return 1
        return 0
    if problems:
        print(f"{len(problems)} name(s) collide inside unity units", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
