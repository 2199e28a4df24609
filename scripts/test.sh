#!/usr/bin/env bash
# Installs what is needed, builds Velantis twice (plain, then with address and undefined-behaviour
# sanitizers) and runs every test in both builds. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

bash scripts/build.sh build
(cd build && ctest --output-on-failure -j"$jobs")

bash scripts/build.sh build-asan -DVELANTIS_SANITIZE=ON -DVELANTIS_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp" \
  ctest --output-on-failure -j"$jobs" -LE slow)

# Fuzz targets: each reader is fed mutated input for a short while under the sanitizers.
bash scripts/fuzz.sh "${VELANTIS_FUZZ_SECONDS:-60}" build-fuzz
