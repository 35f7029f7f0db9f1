#!/usr/bin/env bash
# The balance table counts each play of a level in the act that seed played it
# in: a stand-in for the headless player, whose seeds end the first act after
# different levels, feeds tools/balance_table.py.
set -euo pipefail
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seed 1 plays levels 1-2 in the first act, seeds 2 and 3 only level 1; the
# first act's plays are all won, the second act's all lost.
cat >"$work/player" <<'PLAYER'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do
  case $1 in
    -seed) seed=$2; shift ;;
    -levels) levels=$2; shift ;;
  esac
  shift
done
for level in $(seq 1 "$levels"); do
  last_of_first=$([ "$seed" = 1 ] && echo 2 || echo 1)
  if [ "$level" -le "$last_of_first" ]; then act=0 stage=$((level - 1)) won=1; else act=1 stage=0 won=0; fi
  echo "player level $level act $act stage $stage moves $((level + seed)) budget 30 won $won cascade 0.250"
done
PLAYER
chmod +x "$work/player"

out=$(/usr/bin/python3 "$source_dir/tools/balance_table.py" --probe "$work/player" --data "$source_dir/data" \
  --levels 3 --seeds 3 --jobs 1)
echo "$out"
expect() {
  grep -qxF -- "$1" <<<"$out" || { echo "FAIL: no line '$1'"; exit 1; }
}
# Level 2: two of three seeds played it in the second act, and one won it.
expect "| 2 | 2 | 1 | 4 | 30 | 33 % | 25 % |"
expect "| 1 | 1 | 1 | 3 | 30 | 100 % | 25 % |"
expect "act 1: win rate 100 % over 4 levels played"
expect "act 2: win rate 0 % over 5 levels played"
echo passed
