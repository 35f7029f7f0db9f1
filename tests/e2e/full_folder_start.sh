#!/usr/bin/env bash
# A played player started on a user folder that is full (a small tmpfs filled
# up) and then read-only: the game opens the player without the damaged-player
# question, keeps every file of the folder as it was, logs the failed writes
# and ends as asked with exit code 0 and no error.log.
set -euo pipefail
# The mounts live in a mount namespace of the script's own, so they vanish with
# it whatever happens.
if [ -z "${E2E_PRIVATE_MOUNTS:-}" ]; then
  command -v unshare >/dev/null || { echo "FAIL: unshare is missing" >&2; exit 1; }
  if [ "$(id -u)" -eq 0 ]; then
    E2E_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private bash "$0" "$@"
  fi
  E2E_PRIVATE_MOUNTS=1 exec unshare --map-root-user --mount bash "$0" "$@"
fi
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
command -v xdotool >/dev/null || fail "xdotool is missing"

title=$(window_title)
folder="$XDG_DATA_HOME/Vesperquarry"
profiles="$folder/profiles"

started_window() {
  wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "$1: no visible window titled '$title'"
  window=$(visible_window "$title" "$game")
  xdotool windowfocus --sync "$window"
}

# A player made on the writable folder, with a level in progress beside it.
start_game
game=$!
started_window "first start"
new_player Ada
close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "first start: exit code $status"
head -c 2000 /dev/urandom >"$profiles/00000001.save"

# The folder moved onto a 2 MB tmpfs, then filled to the last byte.
cp -a "$folder" kept
mount -t tmpfs -o size=2m,mode=0700 tmpfs "$folder" || fail "tmpfs can't be mounted"
trap 'umount -l "$folder" 2>/dev/null; e2e_cleanup' EXIT
cp -a kept/. "$folder/"
dd if=/dev/zero of="$folder/filler" bs=64k 2>/dev/null || true
[ "$(df --output=avail "$folder" | tail -n1)" -eq 0 ] || fail "the tmpfs is not full"
snapshot() { (cd "$folder" && find . -type f ! -name filler -exec md5sum {} + | sort); }
before=$(snapshot)
grep -q '00000001.save' <<<"$before" || fail "no level save to keep"

# The menu takes input only once the player is open: its Change player button
# turns teal then. Under the damaged-player question it stays grey.
shot() { import -window "$window" "$work/$1.png" 2>/dev/null; }
menu_usable() { shot "$1" && is_teal "$(colour_in "$work/$1.png" 42 66)"; }

start_on() {
  local what=$1 reason=$2
  rm -f error.log syslog.log
  start_game
  game=$!
  started_window "$what"
  xdotool mousemove --window "$window" 400 300 click 1
  wait_for "$draw_limit" menu_usable "$what" ||
    fail "$what: the menu does not take input (Change player is $(colour_in "$work/$what.png" 42 66))"
  close_and_confirm "$window" "$game"
  wait_exit "$game" 10
  [ "$status" -eq 0 ] || fail "$what: exit code $status"
  [ ! -e error.log ] || fail "$what: error.log was written: $(cat error.log)"
  [ "$(snapshot)" = "$before" ] || fail "$what: the folder's files changed: $(diff <(echo "$before") <(snapshot))"
  grep -q "$reason" syslog.log || fail "$what: no failed write ($reason) in syslog.log"
  ! grep -q "can't be read" syslog.log || fail "$what: a file was taken for damaged: $(cat syslog.log)"
}

start_on full "No space left on device"
# Remounted between the starts: a running game holds the folder's lock open.
mount -o remount,ro "$folder" || fail "the tmpfs can't be made read-only"
start_on read-only "Read-only file system"
echo "a played player started on a full and on a read-only folder keeps every file and opens without a question"
