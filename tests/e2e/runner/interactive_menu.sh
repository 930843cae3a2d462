#!/usr/bin/env bash
# Live driving through a pipe: a driver sends one line, reads its answer, then decides on the
# next, and taps through the main menu into the mode screen that way.
#   interactive_menu.sh SUPERHERO
set -euo pipefail
superhero=$1
coproc game { "$superhero" run --interactive --memory-profile --seed 1 --quiet \
  --date 2026-06-01T10:00:00; }
# The answer is the line "ok" or "fail ..."; what a line prints (print, dump, a skipped
# try-tap) comes before it.
send() {
  local answer
  echo "$1" >&"${game[1]}"
  while :; do
    IFS= read -r -t 120 answer <&"${game[0]}" || { echo "no answer to: $1" >&2; exit 1; }
    case "$answer" in ok | "fail "*) break ;; *) echo "  printed: $answer" ;; esac
  done
  echo "$1 -> $answer"
  REPLY=$answer
}
expect_ok() {
  send "$1"
  [ "$REPLY" = ok ] || { echo "expected ok for: $1" >&2; exit 1; }
}

expect_ok "wait-scene MainMenu 60"
# The daily reward may or may not cover the menu: the driver looks before it taps.
send "expect-active DailyRewardPanel true"
if [ "$REPLY" = ok ]; then
  expect_ok "tap ClaimButton"
  expect_ok "try-tap NoThanksButton"
fi
expect_ok "expect-active DailyRewardPanel false"
expect_ok "tap PlayButton"
expect_ok "wait-scene LevelSelection 20"
expect_ok "expect-active ModesPanel true"
# A failed expectation is answered and the run goes on.
send "expect-scene MainMenu"
case "$REPLY" in
  "fail <stdin>:"*": expected scene \"MainMenu\" but the active scene is \"LevelSelection\""*) ;;
  *) echo "expected a failure answer, got: $REPLY" >&2; exit 1 ;;
esac
expect_ok "try-tap NoSuchButton"
expect_ok "tap CareerModeButton"
expect_ok "tap SelectButton"
expect_ok "expect-active LevelsPanel true"
exec {game[1]}>&-
wait "$game_PID" && status=0 || status=$?
[ "$status" = 1 ] || { echo "expected exit 1 (one line failed), got $status" >&2; exit 1; }
echo "interactive: the menu walk held"
