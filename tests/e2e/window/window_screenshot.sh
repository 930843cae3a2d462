#!/usr/bin/env bash
# The window end to end, on a virtual display with Mesa's software renderer: a returning
# player's main menu (today's daily reward taken, so no panel covers the menu) is drawn,
# written as a PNG and checked against the scene.
#   window_screenshot.sh SUPERHERO CHECKER
set -euo pipefail
superhero=$1
checker=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export LIBGL_ALWAYS_SOFTWARE=1

common=(--date 2026-03-02 --seed 1 --quiet)
"$superhero" run --profile "$work/profile.db" "${common[@]}" --script "$here/returning_player.script"
# The checker replays the start on its own copy of the profile as the window found it.
cp "$work/profile.db" "$work/replay.db"
for f in "$work"/profile.db-wal "$work"/profile.db-shm; do
  [ -e "$f" ] && cp "$f" "$work/replay.db${f#$work/profile.db}"
done

shot=(--at 20)
xvfb-run -a -s "-screen 0 1280x720x24" \
  "$superhero" play --profile "$work/profile.db" "${common[@]}" "${shot[@]}" \
  --screenshot "$work/menu.png"
"$checker" "$work/menu.png" PlayButton coinsText -- \
  play --profile "$work/replay.db" "${common[@]}" "${shot[@]}" --screenshot "$work/menu.png"
