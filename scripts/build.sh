#!/usr/bin/env bash
# Configures and builds Velantis.
# Usage: scripts/build.sh [build-dir] [--target NAME]... [extra cmake args...]
# Without --target everything is built (the program, the engine, the desktop, tests, benchmarks);
# with it only the named targets and what they need.
# Uses ccache when it is installed (objects are shared between checkouts under one parent folder).
# Warnings are errors here (VELANTIS_WERROR); -DVELANTIS_WERROR=OFF among the arguments turns that off.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
targets=()
cmake_args=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--target" ] && [ $# -ge 2 ]; then
    targets+=(--target "$2")
    shift 2
  else
    cmake_args+=("$1")
    shift
  fi
done
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$PWD")}
  # Objects do not depend on the build folder's path, so checkouts and build folders share them.
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja "${launcher[@]}" -DVELANTIS_WERROR=ON "${cmake_args[@]}" >/dev/null
cmake --build "$dir" "${targets[@]}"
