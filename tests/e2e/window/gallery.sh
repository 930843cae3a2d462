#!/usr/bin/env bash
# The README's gallery: gallery.script played through the window on a virtual display (Xvfb,
# Mesa's software renderer) on the virtual clock, one small PNG of each mode in play.
#   gallery.sh SUPERHERO OUTDIR
set -euo pipefail
superhero=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|@OUT@|$out|g" "$here/gallery.script" >"$work/gallery.script"
# No sound device is wanted for pictures.
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" \
  "$superhero" play --memory-profile --date 2026-06-01 --seed 1 --quiet --size 640x360 \
  --script "$work/gallery.script"
ls "$out"/*.png
