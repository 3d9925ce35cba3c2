#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12 packages), then
# configures and builds: everything, or only the targets named as arguments
# (scripts/demo.sh names the programs it runs, so no test is built for it).
# Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake python3 qt6-base-dev libqt6sql6-odbc libsqlite3-dev sqlite3 unixodbc-dev
          unixodbc odbcinst libsqliteodbc tdsodbc fonts-wine libgtest-dev googletest xvfb xauth
          faketime openssl groff-base ccache)
source scripts/install-missing.sh
install_missing "${packages[@]}"

# The ODBC tests need the SQLite3 and FreeTDS drivers registered.
source scripts/odbc-drivers.sh
register_odbc_test_drivers

build=${FYEAR_BUILD_DIR:-build}
# Options only when asked for: a build folder keeps its own otherwise, so that
# the demo after the tests does not rebuild everything with other flags.
options=()
[ -n "${FYEAR_BUILD_TYPE:-}" ] || [ ! -f "$build/CMakeCache.txt" ] && options+=(-DCMAKE_BUILD_TYPE=${FYEAR_BUILD_TYPE:-Debug})
[ -n "${FYEAR_WERROR:-}" ] && options+=(-DFYEAR_WERROR=$FYEAR_WERROR)
# The compiler cache, with paths taken relative to the tree: another clone of
# the same sources (CI's) compiles only what differs.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" "${options[@]}" >/dev/null
targets=()
[ "$#" -eq 0 ] || targets=(--target "$@")
cmake --build "$build" -j"${FYEAR_JOBS:-2}" "${targets[@]}"
