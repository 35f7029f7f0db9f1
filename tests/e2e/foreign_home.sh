#!/usr/bin/env bash
# A home folder or XDG_DATA_HOME whose name is no UTF-8 (a Latin-1 "é", the
# bytes FF FE): the user folder is made exactly where asked, never at a sibling
# with replaced characters, and the new player is saved there.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

for way in XDG_DATA_HOME HOME; do
  base="$work/$way"
  mkdir -p "$base"
  if [ "$way" = HOME ]; then
    name=$'caf\xe9'
    export HOME="$base/$name"
    mkdir -p "$HOME"
    export XDG_DATA_HOME="$HOME/.local/share"
    # The game itself finds its folder from HOME alone.
    start() { env -u XDG_DATA_HOME "$exe" & pids+=($!); }
  else
    name=$'data\xff\xfe'
    export XDG_DATA_HOME="$base/$name"
    start() { "$exe" & pids+=($!); }
  fi
  title=$(window_title)
  start
  game=$!
  wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "$way: no visible window"
  window=$(visible_window "$title" "$game")
  xdotool windowfocus --sync "$window"
  new_player Ada
  quit_cleanly "$way"
  [ -f "$XDG_DATA_HOME/Vesperquarry/profiles/profiles.xml" ] || fail "$way: no list of players where asked"
  others=$(find "$base" -mindepth 1 -maxdepth 1 ! -name "$name" | wc -l)
  [ "$others" -eq 0 ] || fail "$way: a sibling folder was made: $(ls "$base" | od -c | head -n 3)"
done
echo "a user folder named in bytes that are no UTF-8 is made and used where asked"
