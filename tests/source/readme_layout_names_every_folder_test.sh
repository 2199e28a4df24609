#!/usr/bin/env bash
# The README's layout table has a row for every folder of src/, and names no folder of src/ that
# is not there. The check runs on the tree, then on a copy of the README without the row of one
# folder, which it must name.
set -euo pipefail
source_dir=$1

# Prints what the layout table of README $1 gets wrong about the folders of src/ in $2.
layout_faults() {
  local readme=$1 src=$2 named folder
  # The rows of the table under "## Layout": the folder in backquotes in the first column.
  named=$(awk '/^## /{in_layout = ($0 == "## Layout")} in_layout' "$readme" |
    sed -n 's/^| `\(src\/[^`]*\)` |.*/\1/p')
  for folder in "$src"/*/; do
    folder=src/$(basename "$folder")/
    grep -qxF "$folder" <<<"$named" || echo "no row for $folder"
  done
  while read -r folder; do
    [ -z "$folder" ] || [ -d "$src/${folder#src/}" ] || echo "a row for $folder, which is not there"
  done <<<"$named"
}

faults=$(layout_faults "$source_dir/README.md" "$source_dir/src")
if [ -n "$faults" ]; then
  echo "FAIL: the README's layout table does not match src/:"; echo "$faults"; exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first=$(basename "$(ls -d "$source_dir"/src/*/ | head -n 1)")
grep -vF "| \`src/$first/\` |" "$source_dir/README.md" >"$work/README.md"
if [ "$(layout_faults "$work/README.md" "$source_dir/src")" != "no row for src/$first/" ]; then
  echo "FAIL: a README without the row of src/$first/ was not found wanting"; exit 1
fi
echo "every folder of src/ has its row"
