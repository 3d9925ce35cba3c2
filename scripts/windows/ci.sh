#!/usr/bin/env bash
# CI's Windows part (.ci/run, after the Linux suites): the dependency cache,
# the cross build, the test suite under Wine and the installer check, each
# timed. The cache comes from the packed archive beside the clone
# (../shared/windows/fyear-windows-deps.tar.xz, checked against its .sha256)
# when it is missing; without the archive build-deps.sh builds it from
# Debian's sources (20-50 minutes). Any failure ends the run with its status.
#
#   FYEAR_WINDOWS_DEPS          the cache (default ~/.cache/fyear-windows)
#   FYEAR_WINDOWS_DEPS_ARCHIVE  the archive (default ../shared/windows/... of the tree)
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
cache=${FYEAR_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/fyear-windows}
archive=${FYEAR_WINDOWS_DEPS_ARCHIVE:-$tree/../shared/windows/fyear-windows-deps.tar.xz}
export FYEAR_WINDOWS_DEPS=$cache

timed() {
  local started=$SECONDS
  echo "=== Windows: $1"
  "${@:2}"
  echo "=== Windows: $1 took $((SECONDS - started)) s"
}

cached() {
  local part
  for part in sqlite qt googletest; do [ -f "$cache/$part/.done" ] || return 1; done
}

unpack() {
  if [ ! -f "$archive" ]; then
    echo "No dependency archive at $archive: build-deps.sh builds the cache from source."
    return 0
  fi
  # The check reads the archive where it is (CI's copy is read-only).
  (cd "$(dirname "$archive")" && sha256sum --check --strict "$(basename "$archive").sha256") \
    || { echo "The dependency archive does not match its .sha256: $archive" >&2; return 1; }
  mkdir -p "$cache"
  tar -xJf "$archive" -C "$cache"
}

started=$SECONDS
cached || timed "unpacking the dependency cache" unpack
# Installs the packages the build needs; builds only what is still missing.
timed "dependencies" nice -n 10 bash "$tree/scripts/windows/build-deps.sh"
timed "build" nice -n 10 bash "$tree/scripts/windows/build.sh"
timed "tests under Wine" bash "$tree/scripts/windows/test.sh"
timed "installer check" bash "$tree/scripts/windows/installer.sh" --check
echo "=== Windows: all done in $((SECONDS - started)) s"
