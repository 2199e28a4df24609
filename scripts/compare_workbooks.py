#!/usr/bin/env python3
"""Compares two saved workbooks part by part: every worksheet, chart, drawing and shared-strings
part as XML text, every picture byte for byte. Document properties (docProps/) are left out, and
so are the values that name the moment of saving or of the run (given with --ignore as regular
expressions, applied to the XML text of both sides).

Usage: compare_workbooks.py BEFORE.xlsx AFTER.xlsx [--ignore REGEX]...
Exits 0 when the workbooks match, 1 with the differing parts listed otherwise."""
import argparse
import difflib
import re
import sys
import zipfile


def parts(path):
    with zipfile.ZipFile(path) as z:
        return {n: z.read(n) for n in z.namelist() if not n.startswith("docProps/")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--ignore", action="append", default=[])
    args = ap.parse_args()
    patterns = [re.compile(p) for p in args.ignore]
    a, b = parts(args.before), parts(args.after)
    differing = []
    for name in sorted(set(a) | set(b)):
        if name not in a or name not in b:
            differing.append(f"{name}: only in {'after' if name not in a else 'before'}")
            continue
        x, y = a[name], b[name]
        if name.endswith((".xml", ".rels", ".vml", ".json")):
            tx, ty = x.decode("utf-8", "replace"), y.decode("utf-8", "replace")
            for p in patterns:
                tx, ty = p.sub("", tx), p.sub("", ty)
            if tx != ty:
                la, lb = tx.replace(">", ">\n").splitlines(), ty.replace(">", ">\n").splitlines()
                diff = list(difflib.unified_diff(la, lb, lineterm="", n=0))[2:8]
                differing.append(f"{name}:\n    " + "\n    ".join(line[:160] for line in diff))
        elif x != y:
            differing.append(f"{name}: {len(x)} bytes before, {len(y)} after, contents differ")
    for d in differing:
        print(d)
    print(f"{len(set(a) | set(b))} parts compared, {len(differing)} differ")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
