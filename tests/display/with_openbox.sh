#!/usr/bin/env bash
# Runs a command on the X display $DISPLAY with the window manager openbox on each of its screens.
# Usage: with_openbox.sh SCREENS MARGINS_SCREEN COMMAND...
# SCREENS is the number of X screens; on screen MARGINS_SCREEN openbox keeps a panel's strip free
# (top 28, bottom 48, left 64 pixels), so that the screen's free area is smaller than the screen.
set -euo pipefail
screens=$1
margins_screen=$2
shift 2
command -v openbox >/dev/null || { echo "openbox is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
config=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$config"
}
trap cleanup EXIT
sed -e 's|<top>0</top>|<top>28</top>|; s|<bottom>0</bottom>|<bottom>48</bottom>|; s|<left>0</left>|<left>64</left>|' \
  /etc/xdg/openbox/rc.xml > "$config/margins.xml"
grep -q "<left>64</left>" "$config/margins.xml" || { echo "cannot set openbox's margins" >&2; exit 1; }
display=${DISPLAY%.*}
for ((screen = 0; screen < screens; screen++)); do
  arguments=(--sm-disable)
  if [ "$screen" = "$margins_screen" ]; then arguments+=(--config-file "$config/margins.xml"); fi
  # openbox manages the screen of its DISPLAY; its own configuration home is the temporary folder.
  DISPLAY=$display.$screen XDG_CONFIG_HOME=$config openbox "${arguments[@]}" >"$config/openbox-$screen.log" 2>&1 &
  pids+=($!)
done
# The window managers take their screens while the command starts; the test waits for them.
sleep 1
"$@"
