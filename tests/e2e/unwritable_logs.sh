#!/usr/bin/env bash
# Neither the current folder nor HOME takes a file (read-only mounts: root
# ignores a folder's modes), and no XDG_DATA_HOME: the game does not end
# silently. It opens its window and says on stderr that its logs are kept
# nowhere, and ends as asked with exit code 0.
set -euo pipefail
source "$(dirname "$0")/support/private_mounts.bash"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

mkdir -p home here
mount -t tmpfs -o size=1m,mode=0755 tmpfs home || fail "tmpfs can't be mounted"
mount -t tmpfs -o size=1m,mode=0755 tmpfs here || fail "tmpfs can't be mounted"
trap 'umount -l "$work/home" "$work/here" 2>/dev/null; e2e_cleanup' EXIT
mount -o remount,ro home && mount -o remount,ro here || fail "the tmpfs can't be made read-only"
touch home/probe 2>/dev/null && fail "the read-only home takes writes"

title=$(window_title)
(cd here && exec env -u XDG_DATA_HOME HOME="$work/home" "$exe" 2>"$work/stderr") &
game=$!
pids+=($game)
wait_for "$draw_limit" eval 'has_visible_window "$title" "$game" || process_ended "$game"' ||
  fail "neither a window nor an end"
if process_ended "$game"; then
  wait_exit "$game" 10
  [ "$status" -ne 0 ] || fail "the game ended with exit code 0 without a window"
  [ -s stderr ] || fail "the game ended with exit code $status and said nothing on stderr"
  fail "the game ended with exit code $status: $(cat stderr)"
fi
# The first entry may come after the window shows: waited for.
wait_for "$draw_limit" grep -q "The log \"syslog.log\" can't be written in \".\" nor at \"$work/home/.local/share/" stderr ||
  fail "stderr does not say why the logs are kept nowhere: $(cat stderr)"
window=$(visible_window "$title" "$game")
xdotool windowfocus --sync "$window"
close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after Yes: $(cat stderr)"
echo "with no folder for its logs the game runs, and says why on stderr"
