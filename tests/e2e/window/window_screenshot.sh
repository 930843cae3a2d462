#!/usr/bin/env bash
# The window end to end, on a virtual display with Mesa's software renderer: the shell's
# screens are played through the window by screens.script, written as PNGs and compared with
# the reference pictures kept beside it, so a visual change fails here until the references
# are renewed with ./run screenshots --update.
#   window_screenshot.sh SUPERHERO COMPARE [OUTDIR]
set -euo pipefail
superhero=$1
compare=$2
here=$(cd "$(dirname "$0")" && pwd)
out=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "$out" ] || out="$work/shots"
mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1

# A virtual display of our own; -displayfd picks a free number, so parallel runs never meet.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "window_screenshot: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

sed "s|@OUT@|$out|g" "$here/screens.script" >"$work/screens.script"
"$superhero" play --memory-profile --date 2026-03-02 --seed 1 --quiet --size 960x540 \
  --script "$work/screens.script"

# With a folder given (./run screenshots) the pictures are what was asked for.
[ -z "${3:-}" ] || exit 0
status=0

# The edges: a bad script is refused before the window opens (exit 2); a picture that cannot
# be saved fails (exit 1) and says why; the comparison tells two different screens apart.
expect() {  # expect STATUS TEXT COMMAND...
  local want=$1 text=$2 got=0
  shift 2
  "$@" >"$work/edge.out" 2>&1 || got=$?
  if [ "$got" -ne "$want" ] || ! grep -qF -- "$text" "$work/edge.out"; then
    echo "window_screenshot: expected exit $want and \"$text\" from: $*" >&2
    cat "$work/edge.out" >&2
    status=1
  fi
}
printf 'frames 1\nscreenshot\n' >"$work/bad.script"
expect 2 "usage: screenshot FILE" "$superhero" play --memory-profile --quiet --script "$work/bad.script"
expect 1 "cannot write /dev/full: not a regular file" \
  "$superhero" play --memory-profile --quiet --screenshot /dev/full
cp "$here/reference/start.png" "$work/other.png"
expect 1 "differs from" "$compare" "$work/other.png" "$here/reference/splash.png"

for ref in "$here"/reference/*.png; do
  name=$(basename "$ref")
  if [ ! -e "$out/$name" ]; then
    echo "window_screenshot: $name was not drawn" >&2
    status=1
    continue
  fi
  "$compare" "$out/$name" "$ref" || status=1
done
if [ $status -ne 0 ]; then
  kept=${TMPDIR:-/tmp}/superhero-screenshots
  rm -rf "$kept" && cp -r "$out" "$kept"
  echo "window_screenshot: the pictures drawn are kept in $kept" >&2
fi
exit $status
