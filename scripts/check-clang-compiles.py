#!/usr/bin/env python3
"""Checks that clang accepts every source and test file that the build compiles.

The project's builds use g++; a construct that only g++ takes (clang 14, Debian's, refuses some
that g++ 12 accepts) would break the build of anyone compiling with clang. This configures a
build folder for clang (nothing is built in it) and runs clang with -fsyntax-only over every
compile command that CMake lists for it, in parallel, with the project's warnings as errors. The
commands are those of the tree as configured, so a file added anywhere is checked too.

In the unity build (the default) the commands are the unity units, each a batch of .cpp files,
about a quarter of the processor time of a check of every file alone. With --unity-off each
.cpp file is checked on its own, as -DVELANTIS_UNITY_BUILD=OFF compiles it: that also finds a
file that compiles in its unity unit only thanks to a header that a batch-mate included.

Usage: scripts/check-clang-compiles.py [--unity-off] [-j JOBS] BUILD_DIR [-- CMAKE_ARGS...]
Exits 1 and names each failing file with clang's messages; 0 when every command passes.
"""

import argparse
import concurrent.futures
import json
import os
import shlex
import shutil
import subprocess
import sys
import time
from pathlib import Path

SOURCE_DIR = Path(__file__).resolve().parent.parent

# Options of a compile command that make output files; a syntax check makes none.
OUTPUT_OPTIONS_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
OUTPUT_OPTIONS = {"-MD", "-MMD", "-c"}


def syntax_command(entry):
    """The entry's compile command as a syntax check: no object, no dependency file."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg in OUTPUT_OPTIONS_WITH_VALUE:
            skip = True
            continue
        if arg in OUTPUT_OPTIONS:
            continue
        out.append(arg)
    return out + ["-fsyntax-only"]


def configure(build_dir, unity, extra):
    for tool in ("clang", "clang++", "cmake"):
        if shutil.which(tool) is None:
            sys.exit(f"check-clang-compiles: {tool} is not installed (scripts/install-deps.sh installs it)")
    command = ["cmake", "-S", str(SOURCE_DIR), "-B", str(build_dir), "-G", "Ninja",
               "-DCMAKE_C_COMPILER=clang", "-DCMAKE_CXX_COMPILER=clang++", "-DVELANTIS_WERROR=ON",
               "-DCMAKE_BUILD_TYPE=Release", f"-DVELANTIS_UNITY_BUILD={'ON' if unity else 'OFF'}"] + extra
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        sys.exit(f"check-clang-compiles: configuring {build_dir} for clang failed")


def check(entry):
    command = syntax_command(entry)
    result = subprocess.run(command, cwd=entry["directory"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True)
    return entry["file"], result.returncode, result.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build_dir", help="the folder to configure for clang (created when missing)")
    parser.add_argument("--unity-off", action="store_true", help="check every file on its own")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("cmake_args", nargs="*", help="more arguments for cmake, after --")
    args = parser.parse_args()

    build_dir = Path(args.build_dir).resolve()
    started = time.monotonic()
    configure(build_dir, not args.unity_off, args.cmake_args)
    entries = json.loads((build_dir / "compile_commands.json").read_text())
    if not entries:
        sys.exit(f"check-clang-compiles: {build_dir}/compile_commands.json lists no command")

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for file, code, output in pool.map(check, entries):
            if code != 0:
                failed.append(file)
                print(f"--- clang refuses {file}:\n{output}", flush=True)
    mode = "file by file" if args.unity_off else "in unity units"
    seconds = time.monotonic() - started
    if failed:
        print(f"check-clang-compiles: clang refuses {len(failed)} of {len(entries)} compile commands ({mode}):")
        for file in failed:
            print(f"  {file}")
        return 1
    print(f"check-clang-compiles: clang accepts all {len(entries)} compile commands ({mode}) in {seconds:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
