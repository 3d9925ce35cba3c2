#!/usr/bin/env bash
# Cross-builds fyear for 64-bit Windows: fyear.exe, its window module
# fyear-window.dll, fyear_make_db.exe and the tests, against what
# scripts/windows/build-deps.sh left in the cache. Then lays out a folder that
# runs as it stands, on Windows or under Wine: the programs, the DLLs they
# load, and Qt's platforms/, styles/ and sqldrivers/ plug-ins.
#
#   FYEAR_WINDOWS_DEPS   the cache (default ~/.cache/fyear-windows)
#   FYEAR_WINDOWS_BUILD  the build folder (default build-windows in the tree)
#   FYEAR_BUILD_TYPE     Release (default) or Debug
#   FYEAR_JOBS           parallel jobs (default 2)
#   FYEAR_TARGETS        what to build (default: everything, tests included)
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
cache=${FYEAR_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/fyear-windows}
build=${FYEAR_WINDOWS_BUILD:-$tree/build-windows}
jobs=${FYEAR_JOBS:-2}
for part in sqlite qt googletest; do
  if [ ! -f "$cache/$part/.done" ]; then
    echo "No Windows $part in $cache: run scripts/windows/build-deps.sh first" >&2
    exit 1
  fi
done

# The launcher that hands Wine the QT_ variables it would drop (wine-run.sh).
mkdir -p "$build"
x86_64-w64-mingw32-gcc-posix -O2 -Wall -Wextra -Werror -municode -o "$build/wine-env.exe" \
  "$tree/scripts/windows/wine-env.c"
# The fonts of the offscreen plug-in under Wine (wine-run.sh): Wine's Tahoma,
# the regular face only, as on Linux (platform/qt/Fonts.cpp: Wine's
# tahomabd.ttf draws thin letters, and Qt makes a better bold from the regular
# face). Wine's other text fonts hold fixed-size bitmaps only, which no larger
# font setting makes larger.
mkdir -p "$build/fonts"
ln -sfn /usr/share/wine/fonts/tahoma.ttf "$build/fonts/tahoma.ttf"
emulator="env;FYEAR_WINE_ENV=$build/wine-env.exe;FYEAR_WINDOWS_DEPS=$cache;FYEAR_WINE_CAPTURE=1;$tree/scripts/windows/wine-run.sh"

options=(-DCMAKE_TOOLCHAIN_FILE="$tree/cmake/windows/mingw-w64-x86_64.cmake" -DFYEAR_WINDOWS_DEPS="$cache"
         -DCMAKE_BUILD_TYPE="${FYEAR_BUILD_TYPE:-Release}" -DFYEAR_WERROR="${FYEAR_WERROR:-ON}"
         -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator")
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$tree CCACHE_NOHASHDIR=true
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
generator=()
[ -f "$build/CMakeCache.txt" ] || generator=(-G Ninja)
cmake -S "$tree" -B "$build" "${generator[@]}" "${options[@]}" >/dev/null
# shellcheck disable=SC2086 # FYEAR_TARGETS is a list
cmake --build "$build" --parallel "$jobs" ${FYEAR_TARGETS:+--target $FYEAR_TARGETS}

# The folder that runs as it stands.
folder=$build/fyear
rm -rf "$folder"
mkdir -p "$folder/platforms" "$folder/styles" "$folder/sqldrivers"
cp "$build/src/app/fyear.exe" "$build/src/app/fyear-window.dll" "$folder/"
cp "$build/tools/fyear_make_db.exe" "$folder/"
for module in Core Gui Widgets Sql; do cp "$cache/qt/bin/Qt6$module.dll" "$folder/"; done
cp "$cache/sqlite/bin/libsqlite3-0.dll" "$folder/"
cp "$cache/qt/plugins/platforms/"{qwindows,qoffscreen}.dll "$folder/platforms/"
cp "$cache/qt/plugins/sqldrivers/"{qsqlodbc,qsqlite}.dll "$folder/sqldrivers/"
if ls "$cache/qt/plugins/styles/"*.dll >/dev/null 2>&1; then cp "$cache/qt/plugins/styles/"*.dll "$folder/styles/"; fi
# The compiler's own run-time libraries.
source "$tree/scripts/windows/runtime.sh"
for dll in $(windows_runtime_dlls); do cp "$dll" "$folder/"; done
echo "Windows build ready: $folder"
