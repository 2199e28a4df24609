#!/usr/bin/env bash
# Runs the sample workbook and the real M5 year (../shared/data/m5-2013.txt beside the checkout,
# or VELANTIS_SHARED_DATA) with the program of a build folder, and keeps the saved workbooks, so
# that two builds can be compared workbook for workbook with compare_workbooks.py:
#
#   scripts/reference_runs.sh build-before /tmp/before
#   scripts/reference_runs.sh build /tmp/after
#   scripts/compare_workbooks.py /tmp/before/S.xlsx /tmp/after/S.xlsx --ignore 'running for [0-9.]+ ?sec' \
#     --ignore '/tmp/(before|after)/'
#
# The M5 Input sheet is filled as the end-to-end tests fill it.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
data=${VELANTIS_SHARED_DATA:-$(cd "$(dirname "$0")/../.." && pwd)/shared/data}/m5-2013.txt
rm -rf "$out"
mkdir -p "$out"/work-sample "$out"/work-m5 "$out"/tmp
chmod 700 "$out"/work-sample "$out"/work-m5 "$out"/tmp
cd "$out"
export TMPDIR=$out/tmp
"$build"/bin/velantis new S.xlsx --sample >new.log 2>&1
"$build"/bin/velantis new M5.xlsx >>new.log 2>&1
python3 - M5.xlsx "$data" <<'PY'
import re, shutil, sys, zipfile
from xml.sax.saxutils import escape
book, data = sys.argv[1:3]
cells = {"A3": data, "B3": "7;6;5;4;3", "C3": "15;14;13", "D3": "12;11;10;9;8", "E3": "16", "H3": "17",
         "I3": "18", "P3": "2", "Q3": "1", "R3": "1", "U3": "NWTC M5 met mast", "U4": "2013",
         "U6": 41275.0, "U7": 41639 + 85800 / 86400, "U9": 10.0, "U14": "10;38;55;87;122", "U15": 1855.0}
shutil.move(book, book + ".new")
with zipfile.ZipFile(book + ".new") as zin, zipfile.ZipFile(book, "w", zipfile.ZIP_DEFLATED) as zout:
    input_sheet = "xl/worksheets/sheet2.xml"  # Input, the second sheet of a new workbook
    for item in zin.infolist():
        b = zin.read(item.filename)
        if item.filename == input_sheet:
            x = b.decode()
            for ref, v in cells.items():
                m = re.search(r'<c r="%s"( s="\d+")?[^>]*?(/>|>.*?</c>)' % ref, x)
                s = m.group(1) or ""
                if isinstance(v, str):
                    new = '<c r="%s"%s t="inlineStr"><is><t>%s</t></is></c>' % (ref, s, escape(v))
                else:
                    new = '<c r="%s"%s><v>%r</v></c>' % (ref, s, v)
                x = x[:m.start()] + new + x[m.end():]
            b = x.encode()
        zout.writestr(item, b)
PY
rm -f M5.xlsx.new
VELANTIS_WORK_DIR=$out/work-sample "$build"/bin/velantis run S.xlsx --batch >run-sample.log 2>&1 &
VELANTIS_WORK_DIR=$out/work-m5 "$build"/bin/velantis run M5.xlsx --batch >run-m5.log 2>&1 &
status=0
wait %1 || status=$?
wait %2 || status=$?
echo "sample: $(tail -n1 run-sample.log); M5: $(tail -n1 run-m5.log); exit $status"
exit $status
