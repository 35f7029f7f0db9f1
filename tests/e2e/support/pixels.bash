# Screenshots and pixels, for the checks that source common.bash: what the
# game's window shows (colours, regions, still or changed pictures) and what
# the main menu, the story and the questions look like there.

# Screenshots are PNGs that live for a poll: zlib's default level took more of
# the checks' processor time than the game they watch. Level 1, no filter, is
# several times cheaper to write and still small.
import() { command import -define png:compression-level=1 -define png:compression-filter=0 "$@"; }
# The checksum of the region WxH+X+Y of $window.
region_sum() {
  import -window "$window" -crop "$1" +repage -depth 8 rgb:- 2>/dev/null | md5sum
}
# True when the region WxH+X+Y of $window is drawn (not all black) and the same
# half a second later: a counter counting up, or a fade, has come to rest.
region_settled() {
  local first size=${1%%+*}
  first=$(region_sum "$1")
  [ "$first" != "$(head -c $((${size%x*} * ${size#*x} * 3)) /dev/zero | md5sum)" ] &&
    sleep 0.5 && [ "$(region_sum "$1")" = "$first" ]
}
# The colour of the pixel at the centre of $window as #RRGGBB. import is
# ImageMagick's own screen grabber; "txt:" prints the pixel.
centre_colour() {
  import -window "$window" -gravity center -crop 1x1+0+0 +repage -depth 8 txt:- 2>/dev/null \
    | grep -o '#[0-9A-F]\{6\}' | head -n1
}
# The colour of pixel $2,$3 of the picture $1 as #RRGGBB.
colour_in() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1
}
# Whether the picture $1 (a screenshot of the game's window) shows the story:
# black around its panel and its teal Skip button together. A frame of the
# menu's fade-out may differ from the menu as much as the story does, so a
# changed screen alone does not tell that the story is there.
story_in() {
  [ "$(colour_in "$1" 40 100)" = "#000000" ] && [ "$(colour_in "$1" 760 100)" = "#000000" ] || return 1
  is_teal "$(colour_in "$1" 60 552)"
}
# Whether the colour $1 (#RRGGBB) is the buttons' teal: green and blue well above red.
is_teal() {
  (( 16#${1:3:2} > 16#${1:1:2} + 40 && 16#${1:5:2} > 16#${1:1:2} + 40 ))
}
# The colour of the screen's pixel $1,$2 as #RRGGBB.
screen_colour() {
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1
}
# The main menu's Play button: a point of its teal, left of its caption and
# below its highlight, in play_x and play_y.
menu_points() {
  read -r play_x play_y < <(python3 "$src/tests/e2e/support/play.py" at "$src/data/mainmenu/mainmenu.xml" PlayButton)
  play_x=$((play_x - 85))
  play_y=$((play_y + 6))
}
# Whether $window shows the main menu where the screen mapping puts it: Play's
# teal at its point, and the sky above the logo not black (a picture laid out
# for another size is drawn shifted under a black band).
menu_in_place() {
  local x y sky
  read -r x y < <(screen_point "$play_x" "$play_y")
  is_teal "$(screen_colour "$x" "$y")" || return 1
  read -r x y < <(screen_point 400 8)
  sky=$(screen_colour "$x" "$y")
  [ -n "$sky" ] && [ "$sky" != "#000000" ]
}
# The colour of the middle of the questions' frame picture, which a question
# drawn over the window's centre shows there.
question_frame_colour() {
  convert "$src/data/ui/frame.png" -gravity center -crop 1x1+0+0 +repage -depth 8 txt:- |
    grep -o '#[0-9A-F]\{6\}' | head -n1
}
# A screenshot of $window in $work/now.png.
grab() { import -window "$window" "$work/now.png" 2>/dev/null; }
# still BOX SECONDS SHARE: two grabs SECONDS apart differ in less than SHARE of BOX.
still() {
  grab && cp "$work/now.png" "$work/before.png" && sleep "$2" && grab &&
    awk -v a="$(python3 "$src/tests/e2e/support/play.py" changed "$work/before.png" "$work/now.png" "$1")" -v b="$3" 'BEGIN {exit !(a < b)}'
}
# The board's region a second apart differs in less than 1 %: no piece falls
# or slides (one moved piece is about 3 %), only eyes may blink.
board_still() { still 190,70,480,480 1 0.01; }
# Whether a fresh screenshot shows the cursor's white corners round the
# board's cell centred at $1,$2 (cells are 60 apart): the piece there is selected.
cell_selected() {
  local total=0 dx dy share
  grab || return 1
  for dx in -29 15; do
    for dy in -29 15; do
      share=$(/usr/bin/python3 "$src/tests/e2e/support/play.py" ink "$work/now.png" "$(($1 + dx)),$(($2 + dy)),14,14" "#FFFFFF")
      total=$(awk -v a="$total" -v b="$share" 'BEGIN {print a + b}')
    done
  done
  awk -v s="$total" 'BEGIN {exit !(s > 0.2)}'
}
# Whether at least the share $3 of the box $2 "x,y,w,h" differs between the
# screenshot $1 and $window now.
differs() {
  local share
  share=$(grab && python3 "$src/tests/e2e/support/play.py" changed "$1" "$work/now.png" "$2")
  awk -v a="$share" -v b="$3" 'BEGIN {exit !(a >= b)}'
}
# The colour of the pixel at $1,$2 of $window now.
colour_in_window() {
  import -window "$window" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1
}
# The same pixel's channels as "R G B", in decimal.
rgb_in_window() {
  local hex
  hex=$(colour_in_window "$1" "$2")
  printf '%d %d %d\n' "0x${hex:1:2}" "0x${hex:3:2}" "0x${hex:5:2}"
}
# A screenshot of $window in $work/$1.png.
shot_named() { import -window "$window" "$work/$1.png" 2>/dev/null; }
# Whether the main menu takes input, in a screenshot named $1: its Change player
# button turns teal once the player is open, and stays grey under a question.
menu_usable() { shot_named "$1" && is_teal "$(colour_in "$work/$1.png" 42 66)"; }
