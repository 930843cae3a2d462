#!/usr/bin/env bash
# Runs the browser tests against build/web/site: puppeteer-core (npm, pinned in
# web/package.json) goes into the cache folder beside the dependencies, once per version.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${SUPERHERO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/superhero-web}
key=$(sha256sum web/package.json | cut -c1-16)
tools=$root/node-$key
if [ ! -f "$tools/done" ]; then
  rm -rf "$tools.tmp" && mkdir -p "$tools.tmp"
  cp web/package.json "$tools.tmp/"
  # puppeteer-core never fetches a browser; the tests use the system's Chromium.
  (cd "$tools.tmp" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent >/dev/null)
  touch "$tools.tmp/done"
  rm -rf "$tools" && mv "$tools.tmp" "$tools"
fi
status=0
NODE_PATH=$tools/node_modules node web/tests/browser_test.js "$@" || status=1
# The same seed, the same game: the desktop's runner against the browser build's under node.
desktop=build/dev/app/superhero
[ -x "$desktop" ] || desktop=build/release/app/superhero
if [ -x "$desktop" ]; then
  web/tests/same_game.sh "$desktop" build/web/app/superhero_node.js || status=1
else
  echo "web: no desktop build to compare the wasm runner with (./run test builds one)"
fi
exit $status
