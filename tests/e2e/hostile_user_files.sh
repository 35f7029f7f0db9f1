#!/usr/bin/env bash
# Damaged and planted files in the user folder and an absurd frame-rate cap: the
# program still starts, closes on request with exit code 0 and no error.log,
# never writes through a planted link, saves only values it can use, and never
# replaces a settings file it could not read.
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

# A cap of a tenth of a frame a second would make each frame sleep for ten seconds.
cp -r "$src/data" slow
sed -i 's/MaxFps="[0-9.]*"/MaxFps="0.1"/' slow/sys/constants.xml
grep -q 'MaxFps="0.1"' slow/sys/constants.xml || fail "no MaxFps in the constants"
start_and_close "MaxFps 0.1" -data "$(data_arg "$work/slow")"
echo "hostile user files and an absurd frame cap neither stop nor hang the program"
