#!/usr/bin/env bash
# The six plain pieces drawn on the light and dark cells inside the board frame
# come out of the real renderer as their pictures composed with straight alpha,
# pixel for pixel (crisp at their own size, soft edges without dark or light
# fringes), and can be told apart by their centre colours and by their shapes.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
needs_pillow

cp -r "$src/data" data
mkdir -p data/probe
"$python" -c "from PIL import Image; Image.new('RGBA', (16, 16), (255, 255, 255, 255)).save('data/probe/white.png')"
# Board: 6 x 2 cells of 60 pixels from (220, 200); each piece once on a light
# and once on a dark cell. Below it the selection frame over white and over black.
{
  echo '<?xml version="1.0" encoding="UTF-8"?>'
  echo '<layout>'
  echo '  <Picture Picture="textures/backgrounds/black.png" position="400,300" size="800,600" deep="0" Visible="1"/>'
  echo '  <Picture Picture="probe/white.png" position="250,470" size="100,100" deep="1" Visible="1"/>'
  for row in 0 1; do
    for col in 0 1 2 3 4 5; do
      x=$((250 + 60 * col)); y=$((230 + 60 * row))
      if [ $(((row + col) % 2)) -eq 0 ]; then cell=cell_light; else cell=cell_dark; fi
      echo "  <Picture Picture=\"textures/board/cells.atlas:$cell\" position=\"$x,$y\" size=\"60,60\" deep=\"10\" RenderType=\"32\" Visible=\"1\"/>"
      echo "  <Picture Picture=\"textures/board/pieces.atlas:piece$col\" position=\"$x,$y\" size=\"60,60\" deep=\"30\" RenderType=\"32\" Visible=\"1\"/>"
    done
  done
  echo '  <Border Picture="textures/board/frame.png" position="400,260" size="404,164" sliceTopLeft="24,24" sliceBottomRight="24,24" deep="20" RenderType="32" Visible="1"/>'
  echo '  <Picture Picture="textures/board/pieces.atlas:selected" position="250,470" size="60,60" deep="30" RenderType="32" Visible="1"/>'
  echo '  <Picture Picture="textures/board/pieces.atlas:selected" position="550,470" size="60,60" deep="30" RenderType="32" Visible="1"/>'
  echo '</layout>'
} > data/probe/board.xml

start_probe layout_probe -layout probe/board.xml
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 800 ] && [ "$HEIGHT" -eq 600 ] || fail "the window is ${WIDTH}x${HEIGHT}, not the 800x600 drawing area"
# All pictures come in one frame: once the board frame shows, the rest is there.
frame_shown() {
  [ "$(import -window "$window" -crop 1x1+210+260 +repage -depth 8 txt:- 2>/dev/null |
      grep -o '#[0-9A-F]\{6\}' | head -n1)" != "#000000" ]
}
wait_for 30 frame_shown || fail "nothing drawn"
board_looks_right() {
  import -window "$window" "$work/screen.png" &&
    "$python" "$src/tests/e2e/support/check_board.py" "$work/screen.png" "$work/data" >"$work/check.out" 2>&1
}
wait_for 30 board_looks_right ||
  { cat "$work/check.out" >&2; cp "$work/screen.png" "${BOARD_SCREENSHOT:-/dev/null}" 2>/dev/null || true; fail "the board does not look as drawn"; }
[ -z "${BOARD_SCREENSHOT:-}" ] || cp "$work/screen.png" "$BOARD_SCREENSHOT"

python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing: $(cat "$work/probe.err")"
echo "the six pieces are drawn crisp and told apart by colour and by shape"
