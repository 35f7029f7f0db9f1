#!/usr/bin/env bash
# Player names from the list that no one could type: 55 "W"s, wider than the
# name box, and a name of a million "W"s. Each start reaches a menu that takes
# input, the player plays on under the name the box would have taken typed, the
# name shows whole on the menu and on its button in the list of players, and the
# quit ends the game and writes that name back. A copy of the box's layout in
# the user folder renames no player, whatever its width, and one of a width it
# can't have still takes a first player's name.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

profiles="$XDG_DATA_HOME/Vesperquarry/profiles"
listed_name() { list_text | sed -n 's/.*<Profile Name="\([^"]*\)".*/\1/p' | head -n1; }
# A list of the one player $1 under ID 1, written as a list of another build would be.
list_of() {
  mkdir -p "$profiles"
  { printf '<?xml version="1.0" encoding="UTF-16"?>\n<Profiles NextID="2" CurrentUser="%s" NowPlaying="0" >\n' "$1"
    printf '<Profile Name="%s" ID="1" />\n</Profiles>\n' "$1"; } | iconv -f UTF-8 -t UTF-16 >"$profiles/profiles.xml"
}
ws() { head -c "$1" /dev/zero | tr '\0' W; }

# What the name box takes of 55 "W"s typed.
start_game_window
new_player "$(ws 55)"
quit_cleanly "typed"
typed=$(listed_name)
[ -n "$typed" ] && [ "${#typed}" -lt 55 ] || fail "the box took ${#typed} of 55 typed Ws: $(list_text)"

for length in 55 1048576; do
  rm -rf "$profiles" error.log
  list_of "$(ws "$length")"
  start_to_usable_menu "$length Ws"
  # The longest name the box takes shows whole at the menu's top left: white
  # letters in its row, none in the window's first columns where a cut one starts.
  brightest() { convert "$work/$length Ws.png" -crop "$1" -format '%[fx:maxima.intensity]' info:; }
  awk -v edge="$(brightest 4x24+0+16)" -v name="$(brightest 400x24+0+16)" \
    'BEGIN { exit !(edge < 0.7 && name > 0.9) }' ||
    fail "$length Ws: the name is cut at the window's left edge (brightest $(brightest 4x24+0+16) there)"
  # Change player: the name's button in the list (its middle row at y 157) holds
  # the name whole, its teal face showing beyond the first and the last letter.
  click_at 130 66
  first=0 last=0
  name_on_button() {
    local shot="$work/$length list.png"
    shot_named "$length list" || return 1
    read -r first last < <(convert "$shot" -crop 500x1+150+157 +repage -depth 8 txt:- |
      awk -F'[(,)]' 'NR > 1 && $3 + $4 + $5 > 600 { x = $1 + 150; if (!f) f = x; l = x } END { print f + 0, l + 0 }')
    [ "$first" -gt 0 ] && is_teal "$(colour_in "$shot" $((first - 8)) 157)" &&
      is_teal "$(colour_in "$shot" $((last + 8)) 157)"
  }
  wait_for "$draw_limit" name_on_button ||
    fail "$length Ws: the name (x $first to $last) runs past its button in the list: $(colour_in "$work/$length list.png" $((first - 8)) 157) left of it, $(colour_in "$work/$length list.png" $((last + 8)) 157) right of it"
  quit_cleanly "$length Ws"
  got=$(listed_name)
  [ "$got" = "$typed" ] || fail "$length Ws are listed as ${#got} characters, typed ones as ${#typed}"
  grep -q "CurrentUser=\"$typed\"" <<<"$(list_text)" || fail "$length Ws: another player plays on: $(list_text | head -c 300)"
  [ "$(grep -c '<Profile ' <<<"$(list_text)")" -eq 1 ] || fail "$length Ws: a player was made unasked"
  [ ! -e "$profiles/00000002.xml" ] || fail "$length Ws: a new player's file was written"
done

# A copy of the name box's layout in the user folder, its width damaged: the
# names stored stay the players' own, and a width it can't have leaves a box
# a first player's name is typed in.
layout="$XDG_DATA_HOME/Vesperquarry/ui/newuser.xml"
for width in 50 130 inf 0; do
  rm -rf "$XDG_DATA_HOME" error.log syslog.log
  mkdir -p "$(dirname "$layout")"
  sed "s/MaxLength=\"330\"/MaxLength=\"$width\"/" "$src/data/ui/newuser.xml" >"$layout"
  grep -q "MaxLength=\"$width\"" "$layout" || fail "the layout has no MaxLength to damage"
  list_of "Bea"
  printf '<?xml version="1.0"?>\n<Props Player="Bea"><prop Name="pl_Title" Val="t" Type="WString"/></Props>\n' \
    >"$profiles/00000001.xml"
  start_to_usable_menu "width $width"
  quit_cleanly "width $width"
  [ "$(listed_name)" = "Bea" ] || fail "width $width: Bea is listed as $(listed_name)"
  grep -q 'Player="Bea"' <<<"$(iconv -f UTF-16 -t UTF-8 "$profiles/00000001.xml")" ||
    fail "width $width: Bea's file names another player"
done
for width in inf 0; do
  rm -rf "$XDG_DATA_HOME" error.log syslog.log
  mkdir -p "$(dirname "$layout")"
  sed "s/MaxLength=\"330\"/MaxLength=\"$width\"/" "$src/data/ui/newuser.xml" >"$layout"
  start_game_window
  new_player Zoe
  quit_cleanly "first start, width $width"
  [ "$(listed_name)" = "Zoe" ] || fail "first start, width $width: the player is listed as '$(listed_name)'"
done
echo "names from the list are held to what the name box takes typed, however long; a copy of its layout renames no one"
