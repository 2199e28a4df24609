#!/usr/bin/env python3
"""Fails when source code writes or reads numbers through the process locale.

Numbers become text and text becomes numbers only through the number module
(src/engine/include/velantis2_number_format.h and velantis2_number_parse.h), which uses
std::to_chars / std::from_chars and never reads the locale. Anywhere else these are refused:
  - printf-family calls whose format has a floating conversion (%f %e %g %a) or the
    thousands flag (%');
  - strtod, strtof, strtold, atof, std::stod/stof/stold, the scanf family, and the XML
    library's as_double / as_float (strtod inside);
  - string streams (their numbers follow the global C++ locale), locale::global, imbue,
    precision manipulators;
  - setlocale / uselocale anywhere but src/host/locale/numeric_locale.cpp;
  - std::to_string of a floating value (it prints through "%f"): a floating literal or cast,
    or a name declared double or float earlier in the same function.

Usage: check-locale-free-numbers.py [--expect N] [FOLDER_OR_FILE...]   (default: src)
Prints one line per finding (file:line: what) and exits 1 when there is any (with --expect:
when there are not exactly N, for the check's own test).
"""

import os
import re
import sys

from cpp_source_text import strip_comments

MODULE_FILES = {"velantis2_number_format.h", "velantis2_number_parse.h"}
# The one file that sets the locale (LC_NUMERIC back to "C" for libraries that print numbers).
LOCALE_SETTING_FILE = os.path.join("host", "locale", "numeric_locale.cpp")
SOURCE_ENDINGS = (".cpp", ".cc", ".h", ".hpp")

PRINTF_CALL = re.compile(r"\b(?:std::)?(?:v?s?n?printf|v?fprintf|v?dprintf|v?asprintf)\s*\(")
FLOAT_CONVERSION = re.compile(r"%[-+ #0']*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|q|j|z|t)?[fFeEgGaA]")
GROUPING_FLAG = re.compile(r"%[-+ #0]*'")
PARSE_CALL = re.compile(r"\b(?:std::)?(strtod|strtof|strtold|atof|stod|stof|stold|sscanf|fscanf|scanf|vsscanf|wcstod)\s*\(")
STREAM_USE = re.compile(r"\b(?:std::)?(i|o)?stringstream\b|\bstd::locale::global\b|\.imbue\s*\(|\bsetprecision\b|"
                        r"\.precision\s*\(|\bstd::(?:fixed|scientific|defaultfloat|hexfloat)\b")
SET_LOCALE = re.compile(r"\b(?:std::)?(setlocale|uselocale)\s*\(")
TO_STRING = re.compile(r"\bstd::to_string\s*\(")
FLOAT_LITERAL = re.compile(r"(?<![\w.])(?:\d+\.\d*|\.\d+|\d+(?:\.\d*)?[eE][-+]?\d+)[fFlL]?(?![\w.])")
FLOAT_CAST = re.compile(r"(?:static_cast\s*<\s*(?:const\s+)?(?:double|float|long double)\s*>|\(\s*(?:double|float)\s*\)|"
                        r"\b(?:double|float)\s*\()")
FLOAT_DECLARATION = re.compile(r"\b(?:double|float)\s*[&*]?\s+(\w+)\s*(?=[=;,)\[{])")
FLOAT_CONTAINER = re.compile(r"\b(?:vector|array|span|valarray)\s*<\s*(?:const\s+)?(?:double|float)\b[^>]*>\s*[&*]?\s*(\w+)")
FLOAT_MORE_DECLARATORS = re.compile(r"\b(?:double|float)\s+\w+(?:\s*=\s*[^,;()]+)?((?:\s*,\s*\w+(?:\s*=\s*[^,;()]+)?)+)\s*;")
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")
INTEGER_CONVERSION = re.compile(r"^\s*(?:static_cast\s*<\s*(?:const\s+)?(?:(?:unsigned|signed)\s+)?(?:long long|long|int|short|"
                                r"char|unsigned|size_t|ptrdiff_t|u?int\d+_t)\s*>|std::l?lround\b|l?lround\b)")
PUGI_NUMBER = re.compile(r"\.(as_double|as_float)\s*\(")


def call_arguments(text, open_paren):
    """The text between the parenthesis at open_paren and its match."""
    depth = 0
    i = open_paren
    while i < len(text):
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < len(text) and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            continue
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                return text[open_paren + 1:i]
        i += 1
    return text[open_paren + 1:]


def string_literals(text):
    return re.findall(r'"((?:[^"\\]|\\.)*)"', text)


def floating_names(text):
    names = set(FLOAT_DECLARATION.findall(text)) | set(FLOAT_CONTAINER.findall(text))
    for more in FLOAT_MORE_DECLARATORS.findall(text):
        for part in more.split(","):
            name = part.split("=")[0].strip()
            if IDENTIFIER.fullmatch(name):
                names.add(name)
    return names


def line_of(text, index):
    return text.count("\n", 0, index) + 1


def check_file(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip_comments(f.read())
    findings = []
    for m in PRINTF_CALL.finditer(text):
        args = call_arguments(text, m.end() - 1)
        literal = "".join(string_literals(args))
        if FLOAT_CONVERSION.search(literal) or GROUPING_FLAG.search(literal):
            findings.append((line_of(text, m.start()), "printf with a floating conversion follows the locale"))
    for m in PARSE_CALL.finditer(text):
        findings.append((line_of(text, m.start()), m.group(1) + " reads numbers through the locale"))
    if not path.endswith(LOCALE_SETTING_FILE):
        for m in SET_LOCALE.finditer(text):
            findings.append((line_of(text, m.start()), m.group(1) + " outside host/locale/numeric_locale.cpp"))
    for m in PUGI_NUMBER.finditer(text):
        findings.append((line_of(text, m.start()), m.group(1) + " reads numbers through the locale"))
    for m in STREAM_USE.finditer(text):
        findings.append((line_of(text, m.start()), "'" + m.group(0).strip() + "': stream numbers follow the locale"))
    for m in TO_STRING.finditer(text):
        args = call_arguments(text, m.end() - 1)
        # Names declared since the end of the previous top-level block: the function's parameters
        # and locals (members declared elsewhere are not seen).
        scope_start = max(0, text.rfind("\n}", 0, m.start()))
        names = floating_names(text[scope_start:m.start()])
        first = IDENTIFIER.search(args)
        if INTEGER_CONVERSION.search(args):
            continue
        if (FLOAT_LITERAL.search(args) or FLOAT_CAST.search(args) or
                (first is not None and first.group(0) in names)):
            findings.append((line_of(text, m.start()), "std::to_string of a floating value prints through the locale"))
    return findings


def source_files(roots):
    for root in roots:
        if os.path.isfile(root):
            yield root
            continue
        for folder, _, files in os.walk(root):
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS) and name not in MODULE_FILES:
                    yield os.path.join(folder, name)


def main(argv):
    args = argv[1:]
    expected = None
    if len(args) >= 2 and args[0] == "--expect":
        expected = int(args[1])
        args = args[2:]
    roots = args or ["src"]
    count = 0
    for path in source_files(roots):
        for line, what in check_file(path):
            print(f"{path}:{line}: {what}")
            count += 1
    if expected is not None:
        if count != expected:
            print(f"{count} findings, {expected} expected", file=sys.stderr)
            return 1
        return 0
    if count:
        print(f"{count} locale-dependent number conversions; use velantis2_number_format.h / "
              f"velantis2_number_parse.h", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
