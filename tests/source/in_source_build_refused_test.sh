#!/usr/bin/env bash
# A configure whose build folder is the source folder stops with the command to type instead, and
# generates no Makefile there. The top CMakeLists.txt is copied into a folder of its own and
# configured in place; the refusal comes before anything else of the tree is read.
set -euo pipefail
source_dir=$1
cmake_bin=${2:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/CMakeLists.txt" "$work/"
set +e
output=$(cd "$work" && "$cmake_bin" . 2>&1)
status=$?
set -e
if [ "$status" -eq 0 ]; then
  echo "FAIL: a configure into the source folder succeeded"; echo "$output"; exit 1
fi
if ! grep -q -- "cmake -S . -B build" <<<"$output"; then
  echo "FAIL: the refusal does not say what to type instead"; echo "$output"; exit 1
fi
for generated in Makefile build.ninja cmake_install.cmake CTestTestfile.cmake; do
  if [ -e "$work/$generated" ]; then
    echo "FAIL: $generated was generated in the source folder"; exit 1
  fi
done
echo "refused as expected"
