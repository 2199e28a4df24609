#!/usr/bin/env python3
"""Fails when source code spells the engine contract as raw numbers or file names.

The slots of the parameter vector Settings are named in src/engine/include/velantis2_slots.h and
the files exchanged with the engine in src/engine/include/velantis2_exchange_files.h. Anywhere
else these are refused:
  - an index into the vector that starts with a number: Settings[16], run.settings[400 + k],
    s.Settings[std::size_t(168 + m)], and the same through a local alias of the vector
    (auto& v = s.Settings; float* S = a.settings; a parameter `float* S` or `float* settings`);
  - a string literal that is one of the exchange-file names of the header, or the pattern of
    the turbulence-vs-shear files.
Comments are not looked at.

Usage: check-engine-contract.py [--expect N] [--header-dir DIR] [FOLDER_OR_FILE...]   (default: src)
Prints one line per finding (file:line: what) and exits 1 when there is any (with --expect:
when there are not exactly N, for the check's own test).
"""

import os
import re
import sys

from cpp_source_text import strip_comments

HEADER_FILES = {"velantis2_slots.h", "velantis2_exchange_files.h"}
SOURCE_ENDINGS = (".cpp", ".cc", ".h", ".hpp", ".cc.txt")

VECTOR_NAMES = ("Settings", "settings")
ALIAS = re.compile(r"(?:\bauto|\bfloat|std::array\s*<\s*float\s*,[^>]*>)\s*(?:const\s*)?[&*]\s*(?:const\s+)?(\w+)\s*=\s*"
                   r"[\w.>\-]*\b(?:Settings|settings)\b(?:\.data\(\))?\s*;")
PARAMETER = re.compile(r"\bfloat\s*\*\s*(?:const\s+)?(S|settings|Settings)\s*[,)]")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
TI_SHEAR_NAME = re.compile(r"^(?:Day|Nig)TIvsShear")


def exchange_file_names(header_dir):
    with open(os.path.join(header_dir, "velantis2_exchange_files.h"), encoding="utf-8") as f:
        text = f.read()
    names = set(re.findall(r'inline constexpr char k\w+\[\] = "([^"]+)";', text))
    if not names:
        sys.exit("check-engine-contract: no exchange-file names found in " + header_dir)
    return names


def check_file(path, file_names):
    with open(path, encoding="utf-8", errors="replace") as f:
        code = strip_comments(f.read())
    vectors = set(VECTOR_NAMES) | set(ALIAS.findall(code)) | set(PARAMETER.findall(code))
    raw_index = re.compile(r"(?<!\w)(%s)\s*\[\s*(?:std::size_t\s*\(\s*|size_t\s*\(\s*|\(\s*)?\d"
                           % "|".join(sorted(map(re.escape, vectors))))
    findings = []
    for number, line in enumerate(code.split("\n"), 1):
        for m in raw_index.finditer(line):
            end = line.find("]", m.end())
            index = line[m.start():end + 1 if end >= 0 else len(line)]
            findings.append(f"{path}:{number}: raw slot index {index} (name the slot in velantis2_slots.h)")
        for m in LITERAL.finditer(line):
            value = m.group(1)
            if value in file_names or TI_SHEAR_NAME.match(value):
                findings.append(f'{path}:{number}: exchange-file name "{value}" (use velantis2_exchange_files.h)')
    return findings


def sources(targets):
    for target in targets:
        if os.path.isfile(target):
            yield target
            continue
        for root, _, names in os.walk(target):
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS) and name not in HEADER_FILES:
                    yield os.path.join(root, name)


def main(argv):
    expect = None
    header_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "engine", "include")
    targets = []
    i = 0
    while i < len(argv):
        if argv[i] == "--expect":
            expect = int(argv[i + 1])
            i += 2
        elif argv[i] == "--header-dir":
            header_dir = argv[i + 1]
            i += 2
        else:
            targets.append(argv[i])
            i += 1
    file_names = exchange_file_names(header_dir)
    findings = []
    for path in sources(targets or ["src"]):
        findings += check_file(path, file_names)
    for finding in findings:
        print(finding)
    if expect is not None:
        if len(findings) != expect:
            print(f"expected {expect} findings, found {len(findings)}")
            return 1
        return 0
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
