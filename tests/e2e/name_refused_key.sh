#!/usr/bin/env bash
# The new-player dialog on a first start, typed at with real keys: the euro
# sign, which the name's font has, is drawn in the name; a character it has no
# glyph for (a check mark, a CJK letter) is refused where the player sees it,
# the caret turning red for a moment; a letter it takes leaves the caret as it was, and
# the name typed around the refused keys is the one the player's file gets.
# Typed faster than the frames, a name stops inside its field.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

start_game_window
frame=$(question_frame_colour)
name_asked() { grab && [ "$(colour_in "$work/now.png" 400 200)" = "$frame" ]; }
# The logo, if it shows, is skipped with a click.
xdotool mousemove --window "$window" 400 300 click 1
wait_for "$draw_limit" name_asked || fail "no new-player dialog"

# Red pixels in the name's field of screenshot $1: the field is grey and the
# name's letters and caret near-white.
red_in_field() {
  convert "$1" -crop 360x44+220+268 +repage -fx 'r > 0.7 && g < 0.45 && b < 0.45' \
    -format '%[fx:round(mean*w*h)]' info:
}
grab
[ "$(red_in_field "$work/now.png")" -eq 0 ] || fail "red in the name's field before a key was typed"

# White pixels in the field of screenshot $1: the name's letters (and the caret).
letters() {
  convert "$1" -crop 360x44+220+268 +repage -channel RGB -threshold 78% -separate \
    -evaluate-sequence min -format '%[fx:round(mean*w*h)]' info:
}
# The dialog may not take keys at once on a busy machine, and the red of a
# refusal lasts half a second: each key is typed again until a screenshot shows
# it drawn (then it is erased) or refused. xdotool types a character the
# keyboard map lacks by binding it to a spare key for the moment of the press:
# with no pause after it, the map is often put back before the game reads the
# press, which then types nothing.
for ch in "€" "✓" "中"; do
  before=$(letters "$work/now.png")
  answered() {
    xdotool type --delay 250 "$ch"
    grab
    [ "$(red_in_field "$work/now.png")" -gt 0 ] && { outcome=refused; return 0; }
    [ "$(letters "$work/now.png")" -gt $((before + 40)) ] && { outcome=drawn; return 0; }
    return 1
  }
  wait_for "$draw_limit" answered || fail "typing $ch showed nothing: no letter and no red caret"
  cp "$work/now.png" "$work/$outcome-$(printf %s "$ch" | od -An -tx1 | tr -d ' ').png"
  if [ "$ch" = "€" ]; then
    [ "$outcome" = drawn ] || fail "the euro sign was refused: the name's font has its glyph"
  else
    [ "$outcome" = refused ] || fail "$ch was drawn: the name's font has no glyph for it"
  fi
  [ "$outcome" = refused ] || xdotool key --delay 30 BackSpace BackSpace BackSpace BackSpace
  echo "$ch: $outcome"
done

# A letter the dialog takes ends the red at once and shows none.
xdotool type --delay 30 "A"
sleep 0.3
grab
[ "$(red_in_field "$work/now.png")" -eq 0 ] || fail "a taken letter left the caret red"
xdotool key --delay 30 BackSpace

# Keys faster than the frames: 32 Ws typed with no pause arrive several in a
# frame, and each is measured against the name as it would be with it: the
# name stops inside its field, as slow typing does.
grab
empty=$(letters "$work/now.png")
# Near-white pixels in the strips left and right of the field, where only a
# name run past it shows.
beside_field() {
  convert "$1" \( -clone 0 -crop 120x44+100+268 \) \( -clone 0 -crop 120x44+580+268 \) -delete 0 +append +repage \
    -channel RGB -threshold 78% -separate -evaluate-sequence min -format '%[fx:round(mean*w*h)]' info:
}
[ "$(beside_field "$work/now.png")" -eq 0 ] || fail "bright pixels beside the empty name field"
xdotool type --delay 0 "$(head -c 32 /dev/zero | tr '\0' W)"
# The keys the name can't take turn the caret red: a name drawn without it
# has met them all, or runs past its field whatever comes.
settled() { grab && [ "$(letters "$work/now.png")" -gt $((empty + 40)) ] && [ "$(red_in_field "$work/now.png")" -eq 0 ]; }
wait_for "$draw_limit" settled || fail "32 Ws typed fast: the name never came to rest"
cp "$work/now.png" "$work/fast Ws.png"
[ "$(beside_field "$work/fast Ws.png")" -eq 0 ] ||
  fail "32 Ws typed fast run past the name's field: $(beside_field "$work/fast Ws.png") bright pixels beside it"
xdotool key --delay 0 $(printf 'BackSpace %.0s' $(seq 40))
erased() { grab && [ "$(letters "$work/now.png")" -le $((empty + 10)) ]; }
wait_for "$draw_limit" erased || fail "the fast Ws were not erased"

# Refused keys add nothing: the name typed after them is the player's.
xdotool type --delay 80 "Zoe"
xdotool key Return
profiles="$XDG_DATA_HOME/Vesperquarry/profiles"
written() { [ -n "$(find "$profiles" -name 'profiles.xml' 2>/dev/null)" ]; }
wait_for "$draw_limit" written || fail "no list of players was written"
list=$(find "$profiles" -name profiles.xml | head -n1)
named() { iconv -f UTF-16 -t UTF-8 "$list" 2>/dev/null | grep -q 'Name="Zoe"'; }
wait_for 10 named || fail "the player is not named Zoe: $(iconv -f UTF-16 -t UTF-8 "$list")"
close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "the euro sign was drawn, a check mark and a CJK letter each turned the caret red; the name stayed Zoe"
