# What a tutorial tip says. Source after common.bash; needs play (play_setup).

# Whether the tip shown in the last grab reads the words $1 on one line of its
# text (above its OK button, as both tip layouts place it), in the body font
# of the data in the work folder.
tip_reads() {
  local tx tbottom tops
  read -r tx tbottom < <(tip_now)
  tops=$("$python" "$play" letters "$work/now.png" "$((tx - 175)),$((tbottom - 160)),350,95" "$1" data/fonts/body.fnt)
  echo "$tops" | tr ' ' '\n' | sort -u | awk 'END {exit !(NR == 1 && $0 != "-")}'
}
