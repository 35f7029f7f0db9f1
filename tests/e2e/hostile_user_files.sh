#!/usr/bin/env bash
# Damaged and planted files in the user folder and an absurd frame-rate cap: the
# program still starts, closes on request with exit code 0 and no error.log,
# never writes through a planted link, saves only values it can use, never
# replaces a settings file it could not read, and sets aside at once what
# stands where a player's file or the list goes but is no file, in play and at
# the start.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

title=$(window_title)
sys="$XDG_DATA_HOME/Vesperquarry/sys"

# Starts with the arguments, closes the window and expects a clean end.
start_and_close() {
  local what=$1
  shift
  rm -f error.log
  start_game "$@"
  local game=$!
  wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "$what: no visible window"
  close_and_confirm "$(visible_window "$title" "$game")" "$game"
  wait_exit "$game" 10
  [ "$status" -eq 0 ] || fail "$what: exit code $status after closing"
  [ ! -e error.log ] || fail "$what: error.log was written"
}

# Unusable values, and a link planted where the temporary file used to go.
mkdir -p "$sys"
cat > "$sys/settings.xml" <<'EOF'
<main><graphics width="1" height="0" fullscreen="0" reserve_sprite_count="100000000"/></main>
EOF
echo precious > precious.txt
ln -s "$work/precious.txt" "$sys/settings.xml.tmp"
start_and_close "hostile settings"
[ "$(cat precious.txt)" = precious ] || fail "the link's target was overwritten"
[ -f "$sys/settings.xml" ] && [ ! -L "$sys/settings.xml" ] || fail "settings.xml is not a file of its own"
saved=$(iconv -f UTF-16 -t UTF-8 "$sys/settings.xml")
for value in 'width="800"' 'height="600"' 'reserve_sprite_count="16384"'; do
  grep -qF "$value" <<<"$saved" || fail "settings were saved without $value: $saved"
done

# A settings file that cannot be opened gives way to the shipped one for the
# run, and is kept as it is: it may be the player's, on a drive not mounted now.
rm -f "$sys/settings.xml" "$sys/settings.xml.tmp"
ln -s settings.xml "$sys/settings.xml"
start_and_close "unopenable settings"
[ "$(readlink "$sys/settings.xml")" = settings.xml ] || fail "the unopenable settings were replaced"
grep -qF 'Settings file "sys/settings.xml" can'"'"'t be read' syslog.log || fail "syslog does not say why the defaults were used"

# Players' files that became a folder, a pipe, a link to an endless device and
# a socket while the game ran: her row on Change player answers at once, in
# little memory, and the thing is kept aside as damaged. A folder's file was
# sized at four gigabytes and read for tens of seconds; a pipe held the game.
profiles="$XDG_DATA_HOME/Vesperquarry/profiles"
players=(Ann Bea Cid Dee Eve)
mkdir -p "$profiles"
{ printf '<?xml version="1.0" encoding="UTF-16"?>\n<Profiles NextID="6" CurrentUser="Ann" NowPlaying="0" >\n'
  for id in 1 2 3 4 5; do printf '<Profile Name="%s" ID="%s" />\n' "${players[id - 1]}" "$id"; done
  printf '</Profiles>\n'; } | iconv -f UTF-8 -t UTF-16 >"$profiles/profiles.xml"
for id in 1 2 3 4 5; do
  printf '<?xml version="1.0"?>\n<Props Player="%s"><prop Name="pl_Title" Val="Miner" Type="WString"/></Props>\n' \
    "${players[id - 1]}" >"$profiles/0000000$id.xml"
done
cp "$profiles/00000001.xml" ann
rm -f syslog.log
start_to_usable_menu "players' files"
rm "$profiles"/0000000[2-5].xml
mkdir "$profiles/00000002.xml"
mkfifo "$profiles/00000003.xml"
ln -s /dev/zero "$profiles/00000004.xml"
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$profiles/00000005.xml"
click_at 130 66
# Rows of the list from y 157, 42 apart; each player's file read as she is chosen.
listed() { shot_named list && is_teal "$(colour_in "$work/list.png" 240 $((157 + 42 * 4)))"; }
wait_for "$draw_limit" listed || fail "the players' screen shows no row for Eve"
kinds=("" "" folder pipe link socket)
for id in 2 3 4 5; do
  click_at 400 $((157 + 42 * (id - 1)))
  set_aside() { grep -qF "The user folder's copy of \"profiles/0000000$id.xml\" can't be read" syslog.log; }
  wait_for "$draw_limit" set_aside || fail "${kinds[id]}: ${players[id - 1]}'s row did not answer: $(tail -n 5 syslog.log)"
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$game/status")
  [ "$peak" -lt 1048576 ] || fail "${kinds[id]}: the game's memory peaked at $((peak / 1024)) MB"
done
quit_cleanly "players' files that are no files"
[ -d "$profiles/00000002.xml.damaged" ] && [ -p "$profiles/00000003.xml.damaged" ] &&
  [ "$(readlink "$profiles/00000004.xml.damaged")" = /dev/zero ] && [ -S "$profiles/00000005.xml.damaged" ] ||
  fail "the things in the players' files' places were not kept aside: $(ls -l "$profiles")"
cmp -s ann "$profiles/00000001.xml" || grep -q "Miner" <<<"$(iconv -f UTF-16 -t UTF-8 "$profiles/00000001.xml")" ||
  fail "Ann's progress was lost"

# The same at the start, where such a thing read as a file never written: Eve
# (the last one chosen) played from a fresh record and none of her saves ever
# worked. It is kept aside and logged.
rm -f "$profiles/00000005.xml" syslog.log
mkdir "$profiles/00000005.xml"
start_game_window
xdotool mousemove --window "$window" 400 300 click 1
logged() { grep -qF "The user folder's copy of \"profiles/00000005.xml\" can't be read (Is a directory): it is kept as \"profiles/00000005.xml.damaged.2\"" syslog.log; }
wait_for "$draw_limit" logged || fail "a folder for Eve's record: not logged: $(tail -n 5 syslog.log)"
[ -d "$profiles/00000005.xml.damaged.2" ] || fail "a folder for Eve's record was not kept aside"
quit_cleanly "a folder for Eve's record at the start"

# The list of players as a folder: kept aside, and the list rebuilt and saved.
rm -f "$profiles/profiles.xml" syslog.log
mkdir "$profiles/profiles.xml"
start_to_usable_menu "the list as a folder"
quit_cleanly "the list as a folder"
[ -d "$profiles/profiles.xml.damaged" ] && [ -f "$profiles/profiles.xml" ] ||
  fail "the list as a folder was not kept aside and the list saved: $(ls -l "$profiles")"
grep -qF "The user folder's copy of \"profiles/profiles.xml\" can't be read (Is a directory)" syslog.log ||
  fail "the list as a folder: not logged: $(tail -n 5 syslog.log)"

# A cap of a tenth of a frame a second would make each frame sleep for ten seconds.
cp -r "$src/data" slow
sed -i 's/MaxFps="[0-9.]*"/MaxFps="0.1"/' slow/sys/constants.xml
grep -q 'MaxFps="0.1"' slow/sys/constants.xml || fail "no MaxFps in the constants"
start_and_close "MaxFps 0.1" -data "$(data_arg "$work/slow")"
echo "hostile user files and an absurd frame cap neither stop nor hang the program"
