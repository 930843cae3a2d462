#!/usr/bin/env bash
# Plays the pilot scripts on many seeds and tells which seeds lose.
#   tests/e2e/pilot_sweep.sh [BINARY] [FIRST_SEED] [LAST_SEED] [JOBS]
# Defaults: build/release/app/superhero, seeds 1..30, 4 at a time. Logs of losing runs stay in
# build/pilot_sweep/.
set -uo pipefail
cd "$(dirname "$0")/../.."
bin=${1:-build/release/app/superhero}
first=${2:-1}
last=${3:-30}
jobs=${4:-4}
[ -x "$bin" ] || { echo "pilot_sweep: no $bin (build the release preset)" >&2; exit 2; }
logs=build/pilot_sweep
mkdir -p "$logs"
# The ring script names the opponent seed 1 draws; the sweep keeps only what any seed must show.
grep -v -E 'Opponent[0-9]|OpponentPortrait|enemyName|UIFinder.index' tests/e2e/fight_ring_match.script \
  >"$logs/fight_ring_any_opponent.script"
scripts=(career_pilot_levels career_pilot_vehicle_levels parking_pilot_levels fight_beu_pilot_levels
         ../../$logs/fight_ring_any_opponent)
for s in "${scripts[@]}"; do
  for seed in $(seq "$first" "$last"); do echo "$s $seed"; done
done | xargs -P "$jobs" -n 2 sh -c '
  log='"$logs"'/$(basename "$0")-$1.log
  extra=$(head -1 "tests/e2e/$0.script" | sed -n "s/^#! //p")
  if "'"$bin"'" run --memory-profile --seed "$1" --force-log --quiet --script "tests/e2e/$0.script" $extra >"$log" 2>&1; then
    rm -f "$log"; echo "won  $0 seed $1"
  else
    echo "LOST $0 seed $1: $(grep -m1 "script:[0-9]*:" "$log")"
  fi' | sort | tee "$logs/summary.txt" | grep -v "^won" || true
lost=$(grep -c "^LOST" "$logs/summary.txt")
echo "pilot_sweep: $(wc -l <"$logs/summary.txt") runs, $lost lost"
[ "$lost" -eq 0 ]
