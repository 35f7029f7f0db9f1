#!/usr/bin/env bash
# Change player opens on a folder of 3,000 players about as fast as on one of
# 3: the time from the click to the screen's first change is measured on both
# in the same run, and the long list may take at most twice the short one's
# time and ten seconds more (a busy machine slows either run).
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

profiles="$XDG_DATA_HOME/Vesperquarry/profiles"
# A list of $1 players P0001, P0002, ..., the first one playing.
players() {
  rm -rf "$profiles"
  mkdir -p "$profiles"
  python3 - "$1" "$profiles/profiles.xml" <<'EOF'
import sys
count, path = int(sys.argv[1]), sys.argv[2]
rows = "".join('<Profile Name="P%04d" ID="%d"/>\n' % (i, i) for i in range(1, count + 1))
text = '<?xml version="1.0" encoding="UTF-16"?>\n<Profiles NextID="%d" CurrentUser="P0001" NowPlaying="0">\n%s</Profiles>\n' % (count + 1, rows)
open(path, "wb").write(text.encode("utf-16"))
EOF
}

# Seconds from the click on Change player to the screen's first change.
open_seconds() {
  local start
  grab
  cp "$work/now.png" "$work/menu.png"
  start=$(date +%s.%N)
  xdotool mousemove --window "$window" 42 66 click 1
  wait_for $((draw_limit * 2)) differs "$work/menu.png" 150,60,500,480 0.3 || fail "$1: Change player did not open"
  awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f\n", b - a}'
}

declare -A took
for count in 3 3000; do
  players "$count"
  start_to_usable_menu "$count players"
  xdotool mousemove --window "$window" 400 580
  took[$count]=$(open_seconds "$count players")
  close_and_confirm "$window" "$game"
  wait_exit "$game" 10
done
echo "Change player opened in ${took[3]} s with 3 players, ${took[3000]} s with 3000"
awk -v short="${took[3]}" -v long="${took[3000]}" 'BEGIN {exit !(long <= 2 * short + 10)}' ||
  fail "3000 players open Change player in ${took[3000]} s, 3 in ${took[3]} s"
