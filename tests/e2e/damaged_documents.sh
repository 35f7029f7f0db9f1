#!/usr/bin/env bash
# Documents damaged in the user folder that stalled the game, held it
# without a word or filled its memory, and a player's record of numbers that
# can't be right, which left her nothing to play. The headless game (long_run_probe) plays twelve levels with each of
# them, or stops with a message naming the document, within a minute and 3 GB.
# On a real window, the level with a progress ring of four billion sides
# counts down in little memory, and a piece document emptied ends the
# level's start with a report that names it.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
# An automated run shows no message box; message_box.sh covers the box itself.
export CI=1

damage() { python3 "$src/tests/e2e/support/damaged.py" "$src/data/$1" "${@:2}"; }
mkdir -p docs
damage game/game.xml 4000000000 sides >docs/sides.xml
grep -q 'sides="4000000000"' docs/sides.xml || fail "game.xml has no sides to damage"
for number in -1 nan 4000000000; do damage shop/enemy.xml "$number" >"docs/enemy$number.xml"; done
for number in 0 nan; do damage shop/scroll.xml "$number" >"docs/scroll$number.xml"; done
# Switches and lengths that held the game without a word: the game module built
# in one go, the match strips' times, the shop character switched off.
sed 's/NeedContinuousCtor="1"/NeedContinuousCtor="0"/' "$src/data/modules/gamemodule.xml" >docs/module.xml
grep -q 'NeedContinuousCtor="0"' docs/module.xml || fail "gamemodule.xml has no NeedContinuousCtor to damage"
damage effects/effects.xml 4000000000 Length >docs/effects.xml
grep -q 'Length="4000000000"' docs/effects.xml || fail "effects.xml has no Length to damage"
# A bomb's wave of no speed, which never reached the board's pieces.
damage effects/effects.xml 0 WaveSpeed >docs/wave.xml
grep -q 'WaveSpeed="0"' docs/wave.xml || fail "effects.xml has no WaveSpeed to damage"
# The shop's buildings without their stages, which ended the story after level 1.
python3 -c 'import re, sys; sys.stdout.write(re.sub(r"<Stages>.*?</Stages>", "", open(sys.argv[1]).read(), flags=re.S))' \
  "$src/data/shop/shop.xml" >docs/nostages.xml
! grep -q '<Stages>' docs/nostages.xml || fail "shop.xml keeps its stages"
for value in 0 4000000000; do
  sed "0,/ Enable=\"1\"/s// Enable=\"$value\"/" "$src/data/shop/enemy.xml" >"docs/enemyoff$value.xml"
  grep -q " Enable=\"$value\"" "docs/enemyoff$value.xml" || fail "enemy.xml has no Enable to damage"
done
echo '<Item/>' >docs/empty.xml
# Every number at 0.0001: its colour reads as 0 in the file of colour 1.
damage game/board/items/item10.xml 0.0001 >docs/tiny.xml

probe="$(dirname "$exe")/tests/long_run_probe"
[ -x "$probe" ] || fail "no probe at $probe"
# The player's record as a level's end leaves it, every number of it four
# billion or no number: each keeps its default, and she plays on.
timeout 60 "$probe" -data "$src/data" -user "$work/recorded" -levels 1 -no-memory-check >run.log 2>&1 ||
  fail "no record was made: $(tail -n 5 run.log)"
record="$work/recorded/Vesperquarry/profiles/00000001.xml"
for number in 4e9 nan 4000000000; do
  iconv -f UTF-16 -t UTF-8 "$record" | sed 's/<?xml[^>]*>//' >record.xml
  python3 "$src/tests/e2e/support/damaged.py" record.xml "$number" >"docs/record$number.xml"
  grep -q "Val=\"$number\" Type=\"Bool\"" "docs/record$number.xml" || fail "the record has no flag to damage"
done
# The record with no colour switched on, every value sound: a board to play
# wants one. With every value -0 it has none either.
sed -E 's/(iu_ItemAvailable_[0-9_]+" Val=)"1"/\1"0"/g' record.xml >docs/recordnocolour.xml
grep -q 'iu_ItemAvailable_1_0" Val="0"' docs/recordnocolour.xml || fail "the record has no colour to switch off"
python3 "$src/tests/e2e/support/damaged.py" record.xml -0 >docs/record-0.xml
grep -q 'iu_ItemAvailable_1_0" Val="-0"' docs/record-0.xml || fail "the record has no colour to damage"

# path in the user folder | the damaged copy | what the run must end with
runs=(
  "game/game.xml|sides.xml|passed"
  "shop/enemy.xml|enemy-1.xml|passed"
  "shop/enemy.xml|enemynan.xml|passed"
  "shop/enemy.xml|enemy4000000000.xml|passed"
  "shop/scroll.xml|scroll0.xml|passed"
  "shop/scroll.xml|scrollnan.xml|passed"
  "modules/gamemodule.xml|module.xml|passed"
  "effects/effects.xml|effects.xml|passed"
  "effects/effects.xml|wave.xml|passed"
  "shop/shop.xml|nostages.xml|Shop/Shop.xml: Pyramid1 has 0 stages for the 3 of act 1!"
  "shop/enemy.xml|enemyoff0.xml|passed"
  "shop/enemy.xml|enemyoff4000000000.xml|passed"
  "game/board/items/item10.xml|empty.xml|Game/Board/Items/item10.xml makes no piece: no Face picture!"
  "game/board/items/item00.xml|empty.xml|Game/Board/Items/item00.xml makes no piece: no Face picture!"
  "game/board/items/item10.xml|tiny.xml|Game/Board/Items/item10.xml makes a piece of another colour or level!"
  "profiles/00000001.xml|record4e9.xml|passed"
  "profiles/00000001.xml|recordnan.xml|passed"
  "profiles/00000001.xml|record4000000000.xml|passed"
  "profiles/00000001.xml|recordnocolour.xml|passed"
  "profiles/00000001.xml|record-0.xml|passed"
)
for run in "${runs[@]}"; do
  IFS='|' read -r path copy expected <<<"$run"
  status=0
  (ulimit -v $((3 * 1024 * 1024)) && exec timeout 60 "$probe" -data "$src/data" -user "$work/user" \
    -put "$path" "docs/$copy" -levels 12 -no-memory-check) >run.log 2>&1 || status=$?
  if [ "$expected" = passed ]; then
    [ "$status" -eq 0 ] && grep -qx passed run.log ||
      fail "$path as $copy: exit code $status: $(grep -v '^  ' run.log | tail -n 5)"
  else
    [ "$status" -eq 1 ] && grep -qF "$expected" run.log ||
      fail "$path as $copy: exit code $status without '$expected': $(grep -v '^  ' run.log | tail -n 5)"
  fi
done

# The real window: the level's ring of four billion sides counts down.
user="$XDG_DATA_HOME/Vesperquarry"
mkdir -p "$user/game/board/items"
cp docs/sides.xml "$user/game/game.xml"
start_probe level_probe
wait_for "$draw_limit" grep -qx counted "$work/events" || fail "four billion sides: the level never counted down"
peak=$(awk '/^VmHWM/ {print $2}' "/proc/$probe_pid/status")
[ "$peak" -lt $((1024 * 1024)) ] || fail "four billion sides: the level took $peak KB"
close_and_confirm "$window" "$probe_pid"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "four billion sides: exit code $status after closing: $(cat "$work/probe.err")"
rm "$user/game/game.xml"

# The real window: a piece document emptied ends the level's start, named.
cp docs/empty.xml "$user/game/board/items/item10.xml"
level_probe="$(dirname "$exe")/tests/level_probe"
"$level_probe" -data "$(exe=$level_probe data_arg "$work/data")" >"$work/events" 2>"$work/probe.err" &
pids+=($!)
wait_exit $! 60
[ "$status" -eq 1 ] || fail "an emptied piece: exit code $status"
grep -qF "Game/Board/Items/item10.xml makes no piece: no Face picture!" "$work/probe.err" ||
  fail "an emptied piece: the report does not name the document: $(cat "$work/probe.err")"
echo "damaged documents neither stall the game nor fill its memory, or stop it with a message naming them"
