#!/usr/bin/env bash
# Makes a private copy of the installed LibreOffice that has its window, for the Calc extension's
# keyboard test (tests/calc/calc_window_test.py) on a machine with the -nogui office that
# install-deps.sh installs: Debian's libreoffice-core and libreoffice-calc of the installed version
# (and the few libraries they need beyond it) unpacked over a copy of the installed office.
# Nothing is installed on the system.
# Usage: scripts/calc-window-office.sh FOLDER
#   then: cmake -B build -DVELANTIS_CALC_WINDOWED_SOFFICE=FOLDER/office/program/soffice.bin
set -euo pipefail
folder=$(realpath -m "${1:?usage: scripts/calc-window-office.sh FOLDER}")
version=$(dpkg-query -W -f='${Version}' libreoffice-core-nogui)
mkdir -p "$folder/debs"
cd "$folder/debs"
apt-get download "libreoffice-core=$version" "libreoffice-calc=$version" libepoxy0 libzxing2 \
  libgstreamer1.0-0 libgstreamer-plugins-base1.0-0 liborc-0.4-0 >/dev/null
rm -rf "$folder/office" "$folder/unpacked"
cp -a /usr/lib/libreoffice "$folder/office"
for deb in *.deb; do dpkg -x "$deb" "$folder/unpacked"; done
cp -a "$folder/unpacked/usr/lib/libreoffice/." "$folder/office/"
# The office's own folder is on its libraries' search path: the extra libraries go there.
cp -a "$folder/unpacked/usr/lib/x86_64-linux-gnu/"*.so* "$folder/office/program/"
sed -i "s#^BRAND_BASE_DIR=.*#BRAND_BASE_DIR=file://$folder/office#" "$folder/office/program/fundamentalrc"
chmod -R a+rX "$folder"
echo "$folder/office/program/soffice.bin"
