#!/usr/bin/env bash
# Installs what is missing, builds the game and the tools of its data (not the
# tests: ./test.sh builds those), and starts the game on the default data.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
./scripts/build.sh playable
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" ./build/vesperquarry "$@"
fi
exec ./build/vesperquarry "$@"
