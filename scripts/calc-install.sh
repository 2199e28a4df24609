#!/usr/bin/env bash
# Builds Velantis and registers its LibreOffice Calc extension (the Velantis menu in Calc) for the
# current user. The extension runs the velantis program of this build.
# Usage: scripts/calc-install.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# Calc with its window (the build machine may have only the headless variant) and Python scripting.
packages=(libreoffice-calc libreoffice-script-provider-python python3-uno)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
# Only what the extension needs: the program, the engine and the extension itself (no tests, no
# benchmarks).
bash scripts/build.sh build --target velantis --target velantis2 --target velantis_calc_extension
if [ "$(id -u)" -eq 0 ]; then
  # LibreOffice refuses a per-user extension for root: root gets it for every user of the machine.
  unopkg add --shared --force build/velantis.oxt
else
  unopkg add --force build/velantis.oxt
fi
echo "The Velantis menu is in LibreOffice Calc from its next start (open a workbook: soffice --calc FILE.xlsx)."
