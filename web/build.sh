#!/usr/bin/env bash
# Builds the browser build into build/web/site (the page, superhero.js/.wasm/.data) and the
# node build of the runner (build/web/app/superhero_node.js).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs
jobs=${WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
deps=${WEB_DEPS:-$(web/deps.sh | tail -1)}
# The build reaches the dependencies (and the copy of emscripten's cache they hold) through
# one link of its own: its commands stay the same whichever cache folder it points at, and
# ccache, told the clone's root, finds them from another clone too.
mkdir -p build/web
ln -sfn "$deps" build/web/deps
export EM_CACHE=$PWD/build/web/deps/emcache
export CCACHE_BASEDIR=$PWD
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f build/web/build.ninja ] || ! grep -q "SUPERHERO_WEB_DEPS:PATH=$PWD/build/web/deps\$" build/web/CMakeCache.txt 2>/dev/null; then
  emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSUPERHERO_WEB_DEPS:PATH="$PWD/build/web/deps" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" "${launcher[@]}" >build/web-configure.log 2>&1 ||
    { tail -30 build/web-configure.log >&2; exit 1; }
fi
cmake --build build/web -j "$jobs" --target superhero superhero_node
site=build/web/site
mkdir -p "$site"
cp web/page/index.html web/page/boot.js "$site/"
for f in superhero.js superhero.wasm superhero.data superhero.worker.js; do
  [ -f "build/web/app/$f" ] && cp "build/web/app/$f" "$site/"
done
# Compressed once here, so the server sends the first page load without compressing 7 MB.
for f in superhero.js superhero.wasm superhero.data superhero.worker.js; do
  [ -f "$site/$f" ] && gzip -9 -n -k -f "$site/$f"
done
echo "web: built $site ($(du -sh --exclude='*.gz' "$site" | cut -f1))"
