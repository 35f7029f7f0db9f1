#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game on the default data.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" ./build/vesperquarry "$@"
fi
exec ./build/vesperquarry "$@"
