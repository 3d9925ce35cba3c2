#!/usr/bin/env bash
# Builds everything, tests included, with AddressSanitizer and
# UndefinedBehaviorSanitizer (Clang; FYEAR_SANITIZE) into build-sanitize/ and
# runs every test there. Any report ends the program that made it, so its
# test, and this script, fail. The same build holds the fuzz targets
# (FYEAR_FUZZ), so `FYEAR_FUZZ_BUILD_DIR=build-sanitize fuzz/run 5` needs no
# third build. Run scripts/setup.sh (or scripts/test.sh) first.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's Clang and its sanitizer and libFuzzer run-times.
packages=(clang libclang-rt-14-dev)
source scripts/install-missing.sh
install_missing "${packages[@]}"

build=${FYEAR_SANITIZE_BUILD_DIR:-build-sanitize}
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DFYEAR_WERROR=ON \
      -DFYEAR_SANITIZE=ON -DFYEAR_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${FYEAR_JOBS:-2}"

source scripts/sanitizer-options.sh
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
