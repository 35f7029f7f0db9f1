#!/usr/bin/env bash
# The program starts on the default data and ends without error.
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export XDG_DATA_HOME="$work/appdata"
timeout 60 "$exe"
