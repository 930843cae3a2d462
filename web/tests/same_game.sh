#!/usr/bin/env bash
# One seed plays one game in both builds: end-to-end scripts run by the desktop's runner and
# by the browser build's runner as wasm under node must print the same lines.
#   web/tests/same_game.sh DESKTOP_SUPERHERO NODE_SUPERHERO_JS [SCRIPT...]
set -euo pipefail
cd "$(dirname "$0")/../.."
desktop=$1 wasm=$2
shift 2
scripts=("$@")
[ ${#scripts[@]} -gt 0 ] || scripts=(tests/e2e/startup_fresh_start.script tests/e2e/menu_daily_reward.script
                                     tests/e2e/parking_level1.script tests/e2e/fight_beu_level1.script
                                     tests/e2e/career_level0_fire.script)
out=build/web/same_game
mkdir -p "$out"
failed=0
for script in "${scripts[@]}"; do
  name=$(basename "$script" .script)
  # The script's own options from its "#! ARGS" line, as ctest runs it.
  extra=$(head -1 "$script" | sed -n 's/^#! //p')
  # shellcheck disable=SC2086
  "$desktop" run --memory-profile --seed 1 --force-log --quiet --script "$script" $extra \
    >"$out/$name.desktop" 2>&1 || true
  # shellcheck disable=SC2086
  node --no-experimental-fetch "$wasm" run --memory-profile --seed 1 --force-log --quiet \
    --script "$script" $extra >"$out/$name.wasm" 2>&1 || true
  if cmp -s "$out/$name.desktop" "$out/$name.wasm"; then
    echo "ok   $name: the same $(wc -l <"$out/$name.desktop") lines in both builds"
  else
    echo "FAIL $name: the builds differ (diff $out/$name.desktop $out/$name.wasm)"
    diff "$out/$name.desktop" "$out/$name.wasm" | head -10
    failed=1
  fi
done
exit $failed
