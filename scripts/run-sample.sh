#!/usr/bin/env bash
# Installs what is needed, builds Velantis and runs the main job on the bundled sample data:
# a new workbook filled in for the sample met-mast year (`velantis new --sample`), then the Run
# of that workbook without questions (`velantis run --batch`), then the site correlation of its
# Belvanne sheet (`velantis correlate --batch`). Prints where the result is.
# Usage: scripts/run-sample.sh [output-folder]   (default: a new folder under $TMPDIR or /tmp)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Only what the main job runs: the program and its engine (tests and benchmarks are built by
# scripts/test.sh).
bash scripts/build.sh build --target velantis --target velantis2
velantis=$PWD/build/bin/velantis

if [ $# -ge 1 ]; then
  out=$1
  mkdir -p "$out"
else
  out=$(mktemp -d "${TMPDIR:-/tmp}/velantis-sample-XXXXXX")
fi
out=$(cd "$out" && pwd)
book=$out/sample.xlsx
if [ -e "$book" ]; then
  echo "run-sample: $book exists already; give an empty output folder." >&2
  exit 1
fi

"$velantis" new "$book" --sample
# The progress texts and the data-quality report go to run.log; the last line of standard output
# is the path of the saved workbook.
if ! saved=$("$velantis" run "$book" --batch 2>"$out/run.log"); then
  echo "run-sample: the run failed; the end of $out/run.log:" >&2
  tail -n 20 "$out/run.log" >&2
  exit 1
fi
grep -qx 'Ready !' "$out/run.log" || { echo "run-sample: the run did not report Ready !" >&2; exit 1; }
grep -E '^(Reading & Analysing|Finished|Ready)' "$out/run.log" || true
# The sample Belvanne sheet correlates the mast's 80 m series with the second site.
if ! "$velantis" correlate "$book" --batch >/dev/null 2>"$out/correlate.log"; then
  echo "run-sample: the correlation failed; the end of $out/correlate.log:" >&2
  tail -n 20 "$out/correlate.log" >&2
  exit 1
fi
echo
echo "Sample data:     $out/velantis_sample_mast.txt"
echo "Progress log:    $out/run.log"
echo "Result workbook: $(tail -n 1 <<<"$saved")"
