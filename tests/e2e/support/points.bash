# Where a point of the game's 800 x 600 picture shows in the window, which
# draws it fitted and centred (one to one in a window of that size, scaled
# between bars in full screen).

# "x y": the point $1,$2 of the game's picture in the window's own pixels.
window_point() {
  xwininfo -id "$window" | awk -v x="$1" -v y="$2" '
    /^ *Width:/ {W = $NF} /^ *Height:/ {H = $NF}
    END { s = W / 800 < H / 600 ? W / 800 : H / 600
          printf "%d %d\n", (W - 800 * s) / 2 + x * s, (H - 600 * s) / 2 + y * s }'
}
