#!/usr/bin/env bash
# Every frame is cleared to the background colour of the constants and shown:
# a screenshot of the window has that colour.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

cp -r "$src/data" data
sed -i 's/back_color="[0-9A-Fa-f]*"/back_color="FF336699"/' data/sys/constants.xml
grep -q 'back_color="FF336699"' data/sys/constants.xml || fail "no back_color in the constants"
# The game's screens cover the whole window; without their pictures the cleared frame shows
# round the logo.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<Application/>\n' > data/application.xml

title=$(window_title)
start_game -data "$(data_arg "$work/data")"
game=$!
wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no visible window titled '$title'"
window=$(visible_window "$title" "$game")

# A corner: the logo, drawn from its own document, stands in the middle.
drawn() { [ "$(colour_in_window 20 20)" = "#336699" ]; }
wait_for "$draw_limit" drawn || fail "the window's corner is $(colour_in_window 20 20), not the background colour #336699"

close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing"
echo "frames are cleared to the background colour and shown"
