#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour sanitizers) and runs
# each for a bounded time. Usage: scripts/fuzz.sh [seconds-per-target] [build-dir] [target...]
# First every target replays the inputs of fuzz/regressions/<target>/ (inputs that once failed);
# then it runs from the seeds (written by fuzz_seeds from the tests' generators and fixtures) and
# the corpus it grew in earlier runs. A finding is left in <build-dir>/findings/<target>/ and the
# script exits non-zero. FUZZ_RUNS=N ends a target after N executions if that comes first.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${2:-build-fuzz}
shift 2 || shift $# || true
all=(data_file vesk_ini belvanne_ini series_file settings_store xlsx_reader logger_converter)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=("${all[@]}"); fi

# Line tables are enough for a finding's stack; full debug information only slows the build.
fuzz_flags="-O1 -gline-tables-only -DNDEBUG"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$PWD")}
  # Objects do not depend on the build folder's path, so checkouts and build folders share them.
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja "${launcher[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DVELANTIS_FUZZ=ON -DVELANTIS_BUILD_TESTS=OFF -DVELANTIS_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$fuzz_flags" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$fuzz_flags" >/dev/null
build_targets=(fuzz_seeds)
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build "$dir" -j"${FUZZ_BUILD_JOBS:-4}" --target "${build_targets[@]}"

seeds="$dir/fuzz-seeds"
rm -rf "$seeds"
"$dir/fuzz/fuzz_seeds" "$seeds" "$PWD"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# One target: replay its regression inputs, then fuzz. Its messages go to <findings>/summary.txt
# and a finding leaves <findings>/failed, so targets can run side by side.
fuzz_one() {
  local t=$1
  local exe="$dir/fuzz/fuzz_$t"
  local corpus="$dir/fuzz-corpus/$t"
  local findings="$dir/findings/$t"
  local regressions="fuzz/regressions/$t"
  mkdir -p "$corpus" "$findings" "$seeds/$t"
  rm -f "$findings/failed"
  {
    if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
      echo "== $t: replaying $(ls "$regressions" | wc -l) regression inputs"
      if ! "$exe" -rss_limit_mb=2560 -timeout=30 "$regressions"/* >"$findings/regressions.log" 2>&1; then
        echo "!! $t: a regression input fails again (see $findings/regressions.log)"
        touch "$findings/failed"
        return
      fi
    fi
    echo "== $t: fuzzing for ${seconds}s"
    if ! "$exe" -max_total_time="$seconds" -runs="${FUZZ_RUNS:--1}" -rss_limit_mb=2560 -timeout=30 -max_len=1048576 \
        -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "$seeds/$t" >"$findings/fuzz.log" 2>&1; then
      echo "!! $t: finding (see $findings/fuzz.log and the crash-*/timeout-*/oom-* files beside it)"
      tail -40 "$findings/fuzz.log"
      touch "$findings/failed"
      return
    fi
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$findings/fuzz.log" | tail -2 | sed "s/^/   $t: /"
  } >"$findings/summary.txt" 2>&1
}

# As many targets at once as there are processors (FUZZ_JOBS overrides), each for its own time.
parallel=${FUZZ_JOBS:-$(nproc)}
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait
failed=()
for t in "${targets[@]}"; do
  cat "$dir/findings/$t/summary.txt"
  if [ -e "$dir/findings/$t/failed" ]; then failed+=("$t"); fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "Fuzzing: no findings in ${targets[*]}"
