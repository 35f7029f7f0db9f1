#!/usr/bin/env bash
# The program starts on the default data, shows its window with the title of
# the constants, survives losing and regaining the focus, and ends cleanly on
# a close request answered Yes: exit code 0, the settings saved in the user
# folder as UTF-16 with a byte-order mark, and no error log.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

title=$(window_title)
[ -n "$title" ] || fail "no window title in the constants"

start_game
game=$!
wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no visible window titled '$title'"
window=$(visible_window "$title" "$game")

root=$(xwininfo -root | awk '/Window id:/ {print $4}')
xdotool windowfocus --sync "$window"
xdotool windowfocus --sync "$root"
xdotool windowfocus --sync "$window"
if process_ended "$game"; then
  wait_exit "$game" 1
  fail "the program ended on a focus change with exit code $status"
fi

wait_for 5 has_visible_window "$title" "$game" || fail "the window went away on a focus change"
close_and_confirm "$(visible_window "$title" "$game")" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing"

settings="$XDG_DATA_HOME/Vesperquarry/sys/settings.xml"
[ -f "$settings" ] || fail "no settings file at $settings"
[ "$(head -c2 "$settings" | od -An -tx1 | tr -d ' ')" = "fffe" ] || fail "settings lack the UTF-16 byte-order mark"
iconv -f UTF-16 -t UTF-8 "$settings" | grep -q "<main>" || fail "settings lack <main>"
[ ! -e error.log ] || fail "error.log was written"
echo "started, closed on request, settings saved"
