#!/usr/bin/env bash
# Builds, once per machine, what the Windows build of fyear links: SQLite, Qt's
# qtbase (Core, Gui, Widgets, Sql with the ODBC and SQLite drivers, Test, the
# windows and offscreen platform plug-ins) and GoogleTest, cross-compiled for
# x86_64-w64-mingw32 from Debian's own source packages into a cache folder
# outside the tree. Installs the Debian packages it needs first. Safe to run
# again: a finished part is kept (remove its .done file to build it again).
#
#   FYEAR_WINDOWS_DEPS  the cache (default ~/.cache/fyear-windows)
#   FYEAR_JOBS          parallel jobs (default 2)
#
# Qt's build takes about 20 minutes on two cores; run it niced, e.g.
#   nice -n 19 ionice -c3 scripts/windows/build-deps.sh > /tmp/fyear-deps.log 2>&1 &
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
cache=${FYEAR_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/fyear-windows}
jobs=${FYEAR_JOBS:-2}
triple=x86_64-w64-mingw32
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          mingw-w64-x86-64-dev wine64 nsis dpkg-dev cmake ninja-build perl python3
          qt6-base-dev qt6-base-dev-tools googletest tcl librsvg2-bin icoutils)
source "$tree/scripts/install-missing.sh"
install_missing "${packages[@]}"

# Debian's sources come from the mirror the machine already installs from.
# shellcheck disable=SC2016 # apt's own $(FIELD) placeholders
if ! apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx Sources; then
  mirror=$(apt-get indextargets --format '$(URI)' 2>/dev/null \
             | sed -n 's#^\(.*/debian\)/dists/bookworm/.*#\1#p' | head -n1)
  mirror=${mirror:-http://deb.debian.org/debian}
  echo "Adding deb-src for $mirror"
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$mirror" | $sudo tee /etc/apt/sources.list.d/fyear-deb-src.sources >/dev/null
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
fi

mkdir -p "$cache/src" "$cache/work"
# The toolchain is kept in the cache: Qt remembers the absolute path of the
# toolchain it was built with, and the tree may move or go.
cp "$tree/cmake/windows/mingw-w64-x86_64.cmake" "$cache/toolchain.cmake"
toolchain=$cache/toolchain.cmake

source_of() {  # source_of PACKAGE: unpacks Debian's source once, prints its folder
  local package=$1
  if ! ls -d "$cache/src/$package"-*/ >/dev/null 2>&1; then
    (cd "$cache/src" && apt-get source -qq "$package" >&2)
  fi
  ls -d "$cache/src/$package"-*/ | head -n1 | sed 's#/$##'
}

# --- SQLite: the amalgamation from Debian's sqlite3 source, built as a DLL.
if [ ! -f "$cache/sqlite/.done" ]; then
  src=$(source_of sqlite3)
  work=$cache/work/sqlite
  rm -rf "$work" "$cache/sqlite"; mkdir -p "$work" "$cache/sqlite/bin" "$cache/sqlite/lib" "$cache/sqlite/include"
  (cd "$work" && "$src/configure" --disable-tcl >/dev/null && make -s sqlite3.c)
  flags=(-O2 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS5
         -DSQLITE_ENABLE_RTREE -DSQLITE_ENABLE_JSON1 -DSQLITE_ENABLE_UNLOCK_NOTIFY
         -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_SECURE_DELETE -DSQLITE_THREADSAFE=1
         "-DSQLITE_API=__declspec(dllexport)")
  $triple-gcc-posix "${flags[@]}" -shared -o "$cache/sqlite/bin/libsqlite3-0.dll" "$work/sqlite3.c" \
    -Wl,--out-implib,"$cache/sqlite/lib/libsqlite3.dll.a"
  cp "$work/sqlite3.h" "$work/sqlite3ext.h" "$cache/sqlite/include/" 2>/dev/null \
    || cp "$work/sqlite3.h" "$cache/sqlite/include/"
  touch "$cache/sqlite/.done"
fi

# --- Qt's qtbase from Debian's qt6-base source.
if [ ! -f "$cache/qt/.done" ]; then
  src=$(source_of qt6-base)
  work=$cache/work/qt
  rm -rf "$work" "$cache/qt"; mkdir -p "$work"
  cd "$work"
  "$src/configure" -prefix "$cache/qt" -release -opensource -confirm-license \
    -xplatform win32-g++ -qt-host-path /usr \
    -nomake examples -nomake tests \
    -no-feature-tabletevent -no-feature-printsupport -no-feature-concurrent -no-feature-network -no-dbus -no-opengl \
    -sql-odbc -sql-sqlite -system-sqlite -no-sql-psql -no-sql-mysql -no-sql-ibase -no-sql-oci -no-sql-db2 \
    -- -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DFYEAR_WINDOWS_DEPS="$cache" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DSQLite3_INCLUDE_DIR="$cache/sqlite/include" -DSQLite3_LIBRARY="$cache/sqlite/lib/libsqlite3.dll.a"
  cmake --build . --parallel "$jobs"
  cmake --install .
  cd "$tree"
  touch "$cache/qt/.done"
fi

# --- GoogleTest from Debian's googletest package's sources.
if [ ! -f "$cache/googletest/.done" ]; then
  work=$cache/work/googletest
  rm -rf "$work" "$cache/googletest"
  cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DFYEAR_WINDOWS_DEPS="$cache" \
    -DCMAKE_INSTALL_PREFIX="$cache/googletest" -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$work" --parallel "$jobs"
  cmake --install "$work" >/dev/null
  touch "$cache/googletest/.done"
fi

echo "Windows dependencies ready in $cache"
