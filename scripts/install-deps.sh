#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Velantis needs.
# Idempotent: quiet and quick when everything is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git locales ccache
  libxlsxwriter-dev libzip-dev zlib1g-dev libpugixml-dev libfreexl-dev
  libcairo2-dev libfontconfig-dev libpng-dev
  # The fonts the pictures are drawn with (Arial, Arial Narrow and Verdana met by metric-compatible
  # families with the Greek glyphs; fonts-liberation2 lacks the Narrow faces), and, for the tests,
  # fonts that users' machines often have and that claim those families (they must change nothing).
  fonts-liberation fonts-dejavu-core fonts-urw-base35 fonts-noto-core
  libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-openpyxl libreoffice-calc-nogui
  python3-pandas python3-scipy
  python3-uno libreoffice-script-provider-python
  qt6-base-dev
  poppler-utils
  xvfb xauth libxcb1-dev
  # bench/calc_pick.py picks in Calc's window with the keyboard.
  xdotool
  # The display tests read the frames a window manager draws around the desktop's windows.
  openbox
  clang libclang-rt-14-dev
)

# Calc with its window (scripts/calc-install.sh) serves as well as the headless variant.
if dpkg-query -W -f='${Status}' libreoffice-calc 2>/dev/null | grep -q "install ok installed"; then
  packages=("${packages[@]/libreoffice-calc-nogui/libreoffice-calc}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
