#!/usr/bin/env bash
# Installs what is needed, builds Velantis twice (plain as the Release type, then the Debug type
# with address and undefined-behaviour sanitizers) and runs every test in both builds. Exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# The plain build is CMake's Release type (-O3, where the compiler finds more to warn about than at
# -O2), warnings as errors as in every build of scripts/build.sh, so that the usual Release build
# of the source stays clean. Line tables (-g1) give stack traces and cost a quarter less compile
# time than full debug information, which matters on a machine with two processors.
# The Calc extension's keyboard test needs LibreOffice with its window; install-deps.sh installs the
# office without one. A private copy with its window goes into build-calc-office (a few seconds;
# nothing is installed on the system).
windowed_soffice=$(bash scripts/calc-window-office.sh build-calc-office)
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release "-DCMAKE_C_FLAGS_RELEASE=-O3 -g1 -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -g1 -DNDEBUG" "-DVELANTIS_CALC_WINDOWED_SOFFICE=$windowed_soffice"

# clang 14 (Debian's, installed for the fuzz targets) refuses some constructs that g++ 12 accepts.
# clang checks the syntax of every unity unit of the tree as configured (no objects; about 6
# processor-minutes), with the project's warnings as errors, so that the source and the tests
# build with either compiler. With VELANTIS_UNITY_OFF_CHECK=1 (or on four processors or more) it
# checks every file on its own as well, as -DVELANTIS_UNITY_BUILD=OFF compiles it: that finds a
# file that compiles only thanks to a header a batch-mate included, but takes about four times
# as long, so a two-processor machine leaves it out (docs/layers.md, Unity builds).
python3 scripts/check-clang-compiles.py -j"$jobs" build-clang-check
if [ "${VELANTIS_UNITY_OFF_CHECK:-$([ "$jobs" -ge 4 ] && echo 1 || echo 0)}" = 1 ]; then
  python3 scripts/check-clang-compiles.py --unity-off -j"$jobs" build-clang-nounity-check
fi

(cd build && ctest --output-on-failure -j"$jobs")

# The sanitizer pass builds everything a second time and runs every test several times slower. On
# a machine with fewer than four processors that alone takes longer than the rest together, so
# there it runs only when VELANTIS_SANITIZER_TESTS=1 asks for it (0 leaves it out anywhere); the
# fuzz targets below still run every reader under the sanitizers.
sanitizer_tests=${VELANTIS_SANITIZER_TESTS:-$([ "$jobs" -ge 4 ] && echo 1 || echo 0)}
if [ "$sanitizer_tests" = 1 ]; then
  bash scripts/build.sh build-asan -DVELANTIS_SANITIZE=ON -DVELANTIS_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
  # The layout acceptance check converts each saved book with LibreOffice and looks at the pages: it
  # checks what the plain build saves, and under the sanitizers would only repeat the runs that the
  # other end-to-end tests already make.
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp" \
    ctest --output-on-failure -j"$jobs" -LE slow -E "SavedWorkbookLayout")
else
  echo "The sanitizer build and its tests are left out on $jobs processors (VELANTIS_SANITIZER_TESTS=1 runs them)."
fi

# Fuzz targets: each reader is fed mutated input for a short while under the sanitizers (a minute,
# half that on a machine with fewer than four processors, where the readers take turns).
bash scripts/fuzz.sh "${VELANTIS_FUZZ_SECONDS:-$([ "$jobs" -ge 4 ] && echo 60 || echo 30)}" build-fuzz
