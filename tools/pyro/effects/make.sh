#!/usr/bin/env bash
# Makes the default data's particle files from the descriptions beside this script:
#     tools/pyro/effects/make.sh build/tools/pyro/pyrogen data/particles
set -euo pipefail
pyrogen=$1
out=$2
here=$(dirname "$0")
mkdir -p "$out"
for description in "$here"/*.txt; do
  name=$(basename "$description" .txt)
  "$pyrogen" "$description" "$out/$name.pyro"
done
