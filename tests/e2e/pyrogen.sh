#!/usr/bin/env bash
# The particle-file generator reproduces the committed particle files byte for
# byte, and every committed one has its description.
set -euo pipefail
exe=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pyrogen="$(dirname "$exe")/tools/pyro/pyrogen"
shipped="$source_dir/data/particles"

"$source_dir/tools/pyro/effects/make.sh" "$pyrogen" "$work"
diff <(cd "$work" && ls) <(cd "$shipped" && ls)
for file in "$work"/*.pyro; do
  cmp "$file" "$shipped/$(basename "$file")"
done
