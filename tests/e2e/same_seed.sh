#!/usr/bin/env bash
# The headless player (long_run_probe -player) plays the same game for the same
# seed, and another game for another: the balance table gathered from its lines
# over many seeds measures the levels, not the run. Two runs of one seed go side
# by side, so that the threads, the allocator and the wall clock differ between
# them as much as they can; their lines for three levels must be the same.
set -euo pipefail
exe=$1
src=$2
probe="$(dirname "$exe")/tests/long_run_probe"
[ -x "$probe" ] || { echo "FAIL: no probe at $probe" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

play() {
  "$probe" -data "$src/data" -user "$work/user-$1" -levels 3 -seed "$2" -player -no-memory-check >"$work/$1.out" 2>&1 ||
    { echo "FAIL: seed $2 ($1) ended with $?: $(tail -n 5 "$work/$1.out")" >&2; return 1; }
}
play first 3 & first=$!
play again 3 & again=$!
play other 4 & other=$!
wait "$first" && wait "$again" && wait "$other" || exit 1

lines() { grep '^player level ' "$work/$1.out"; }
[ "$(lines first | wc -l)" -eq 3 ] || { echo "FAIL: seed 3 reported $(lines first | wc -l) levels, not 3" >&2; exit 1; }
[ "$(lines first)" = "$(lines again)" ] ||
  { echo "FAIL: seed 3 played two games:" >&2; diff <(lines first) <(lines again) >&2; exit 1; }
[ "$(lines first)" != "$(lines other)" ] || { echo "FAIL: seeds 3 and 4 played the same game" >&2; exit 1; }
echo "seed 3 played the same three levels twice side by side, and seed 4 others:"
lines first
