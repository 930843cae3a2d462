#!/usr/bin/env bash
# Builds the game's C and C++ dependencies for the browser from Debian's source packages
# (no download from anywhere else) into a cache folder outside the clone, keyed by the
# compiler's and the packages' versions, so a second build or another clone reuses them.
#   web/deps.sh   prints the folder (include/, lib/, emcache/) on its last line
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=/usr/share/nodejs

SOURCES=(bullet recastnavigation sqlite3 libsdl2 imgui)
log() { echo "web: $*" >&2; }

# apt-get source needs a deb-src entry: the same archives and suites as the deb entries
# already configured on this machine.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/superhero-web-src.sources
  [ -n "$(apt-cache showsrc sqlite3 2>/dev/null | head -1)" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    log "apt-get source needs a deb-src entry; run ./run web once as root to add it"
    exit 1
  fi
  : >"$list.tmp"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ "$f" = "$list" ] && continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb/ { gsub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' \
      "$f" >>"$list.tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >>"${list%.sources}.list.tmp"
    if [ -s "${list%.sources}.list.tmp" ]; then mv "${list%.sources}.list.tmp" "${list%.sources}.list"
    else rm -f "${list%.sources}.list.tmp"; fi
  fi
  if [ -s "$list.tmp" ]; then mv "$list.tmp" "$list"; else rm -f "$list.tmp"; fi
  log "added deb-src entries; apt-get update"
  apt-get update -qq
}

ensure_deb_src
# awk reads all of emcc's output: a reader that leaves early breaks emcc's pipe, and under
# pipefail that would fail the build now and then.
versions="emcc $(emcc --version | awk 'NR == 1 {print $NF, $(NF-1)}')"
for p in "${SOURCES[@]}"; do
  v=$(apt-cache showsrc "$p" | awk '/^Version:/ { print $2; exit }')
  [ -n "$v" ] || { log "no source package $p"; exit 1; }
  versions+=" $p=$v"
done
key=$( (echo "$versions"; cat "$here/deps.sh") | sha256sum | cut -c1-16)
root=${SUPERHERO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/superhero-web}
out=$root/deps-$key
if [ -f "$out/done" ]; then echo "$out"; exit 0; fi

log "building the browser's dependencies into $out ($versions)"
rm -rf "$out.tmp"
mkdir -p "$out.tmp"/{src,build,include,lib}
cd "$out.tmp"
# Debian's emscripten ships its runtime libraries prebuilt in a frozen cache: the build
# works on a copy of its own.
cp -a /usr/share/emscripten/cache emcache
export EM_CACHE=$out.tmp/emcache
(cd src && for p in "${SOURCES[@]}"; do apt-get source -qq --download-only "$p" >/dev/null; done &&
  for d in *.dsc; do dpkg-source -x --no-check "$d" >/dev/null 2>&1; done)
srcdir() { find "$out.tmp/src" -maxdepth 1 -type d -name "$1-*" -print -quit; }

# The game runs threads on a shared memory: every library is built for it.
flags="-O2 -pthread"
cmake_lib() {  # name srcdir cmake-args...
  local name=$1 dir=$2; shift 2
  emcmake cmake -S "$dir" -B "build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out.tmp" -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"build/$name.log" 2>&1 || { tail -30 "build/$name.log" >&2; exit 1; }
  cmake --build "build/$name" -j "$jobs" >>"build/$name.log" 2>&1 || { tail -30 "build/$name.log" >&2; exit 1; }
  cmake --install "build/$name" >>"build/$name.log" 2>&1
}

t0=$(date +%s)
cmake_lib bullet "$(srcdir bullet)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF \
  -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON -DBUILD_BULLET3=OFF
log "bullet built ($(( $(date +%s) - t0 )) s)"
cmake_lib recast "$(srcdir recastnavigation)" -DRECASTNAVIGATION_DEMO=OFF \
  -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
log "recast built ($(( $(date +%s) - t0 )) s)"

# SQLite: the amalgamation, generated from the source tree.
sq=$(srcdir sqlite3)
(cd "$sq" && ./configure --disable-tcl >/dev/null 2>&1 && make -j "$jobs" sqlite3.c >/dev/null 2>&1)
emcc $flags -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -c "$sq/sqlite3.c" -o build/sqlite3.o
emar rcs lib/libsqlite3.a build/sqlite3.o
cp "$sq/sqlite3.h" include/
log "sqlite built ($(( $(date +%s) - t0 )) s)"

cmake_lib sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_PTHREADS=ON -DSDL_THREADS=ON
log "sdl2 built ($(( $(date +%s) - t0 )) s)"

# ImGui: the core and the SDL2 + OpenGL 3 (WebGL2) back ends, as Debian ships only headers.
im=$(srcdir imgui)
mkdir -p include/imgui/backends build/imgui
cp "$im"/imgui.h "$im"/imgui_internal.h "$im"/imconfig.h "$im"/imstb_*.h include/imgui/
cp "$im"/backends/imgui_impl_sdl.h "$im"/backends/imgui_impl_opengl3.h \
   "$im"/backends/imgui_impl_opengl3_loader.h include/imgui/backends/ 2>/dev/null || true
for f in imgui imgui_draw imgui_tables imgui_widgets backends/imgui_impl_sdl backends/imgui_impl_opengl3; do
  em++ $flags -DIMGUI_IMPL_OPENGL_ES3 -I"$im" -Iinclude/SDL2 -c "$im/$f.cpp" -o "build/imgui/$(basename "$f").o"
done
emar rcs lib/libimgui.a build/imgui/*.o
log "imgui built ($(( $(date +%s) - t0 )) s)"

# Header-only libraries, copied so no host include folder is on the browser's path.
cp -r /usr/include/nlohmann include/
cp -r /usr/include/fmt include/
mkdir -p include/stb && cp /usr/include/stb/stb_image_write.h /usr/include/stb/stb_truetype.h \
  /usr/include/stb/stb_rect_pack.h include/stb/ 2>/dev/null || true
echo "$versions" >versions
rm -rf src build
touch done
cd /
rm -rf "$out"
mv "$out.tmp" "$out"
# The copied emscripten cache records its own path; point it at the final place.
log "dependencies ready ($(( $(date +%s) - t0 )) s)"
echo "$out"
