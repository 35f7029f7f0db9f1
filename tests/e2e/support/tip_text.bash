# What a tutorial tip says. Source after common.bash; needs play (play_setup).

# Whether the tip shown in the last grab reads the words $1 on one line of its
# text (above its OK button, as both tip layouts place it), in the body font
# of the data in the work folder. The text's lines are read one band at a
# time: letters found in order across two lines would read as words that are
# not there.
tip_reads() {
  local tx tbottom top tops
  read -r tx tbottom < <(tip_now)
  for top in $(seq "$((tbottom - 160))" 13 "$((tbottom - 60))"); do
    tops=$("$python" "$play" letters "$work/now.png" "$((tx - 175)),$top,350,34" "$1" data/fonts/body.fnt)
    echo "$tops" | tr ' ' '\n' | sort -u | awk 'END {exit !(NR == 1 && $0 != "-")}' && return 0
  done
  return 1
}
