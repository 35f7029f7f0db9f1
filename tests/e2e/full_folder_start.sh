#!/usr/bin/env bash
# A played player started on a user folder that is full (a small tmpfs filled
# up) and then read-only: the game opens the player without the damaged-player
# question, keeps every file of the folder as it was, logs the failed writes
# and ends as asked with exit code 0 and no error.log.
set -euo pipefail
source "$(dirname "$0")/support/private_mounts.bash"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

folder="$XDG_DATA_HOME/Vesperquarry"
profiles="$folder/profiles"

# A player made on the writable folder, with a level in progress beside it.
start_game_window
new_player Ada
quit_cleanly "first start"
head -c 2000 /dev/urandom >"$profiles/00000001.save"

# The folder moved onto a 2 MB tmpfs, then filled to the last byte.
folder_on_small_tmpfs "$folder"
fill_small_tmpfs
[ "$(df --output=avail "$folder" | tail -n1)" -eq 0 ] || fail "the tmpfs is not full"
snapshot() { (cd "$folder" && find . -type f ! -name filler -exec md5sum {} + | sort); }
before=$(snapshot)
grep -q '00000001.save' <<<"$before" || fail "no level save to keep"

# The menu takes input only once the player is open; under the damaged-player
# question it does not.
start_on() {
  local what=$1 reason=$2
  rm -f error.log syslog.log
  start_to_usable_menu "$what"
  quit_cleanly "$what"
  [ "$(snapshot)" = "$before" ] || fail "$what: the folder's files changed: $(diff <(echo "$before") <(snapshot))"
  grep -q "$reason" syslog.log || fail "$what: no failed write ($reason) in syslog.log"
  ! grep -q "can't be read" syslog.log || fail "$what: a file was taken for damaged: $(cat syslog.log)"
}

start_on full "No space left on device"
# Remounted between the starts: a running game holds the folder's lock open.
mount -o remount,ro "$folder" || fail "the tmpfs can't be made read-only"
start_on read-only "Read-only file system"
echo "a played player started on a full and on a read-only folder keeps every file and opens without a question"
