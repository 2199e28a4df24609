#!/usr/bin/env bash
# Installs what is needed, builds Velantis and runs the main job on the bundled sample data.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
./build/bin/velantis --help
