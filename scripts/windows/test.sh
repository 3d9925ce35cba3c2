#!/usr/bin/env bash
# Runs the Windows build's test suite under Wine, headless: every test with
# the offscreen platform, in a Wine prefix of the build's own. The tests that
# cannot run there are left out by name; docs/windows.md says why
# for each. Arguments are passed on to ctest (e.g. -R settings).
#
#   FYEAR_WINDOWS_BUILD  the build folder (default build-windows in the tree)
#   FYEAR_JOBS           tests run at once (default 2)
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
build=${FYEAR_WINDOWS_BUILD:-$tree/build-windows}
[ -f "$build/CTestTestfile.cmake" ] || { echo "No Windows build in $build: run scripts/windows/build.sh" >&2; exit 1; }
source "$tree/scripts/windows/wine-prefix.sh"
wine_prefix "$build/wineprefix"

# The exceptions (docs/windows.md): a regular expression of test names.
exceptions=(
  "$(sed -e 's/[[:space:]]*#.*//' -e '/^$/d' "$tree/scripts/windows/test-exceptions.txt" | paste -sd'|')"
)
cd "$build"
status=0
ctest -j"${FYEAR_JOBS:-2}" --output-on-failure ${exceptions[0]:+-E "${exceptions[0]}"} "$@" || status=$?
# Console hosts that outlived the programs killed by the tests (wine-run.sh)
# end with the prefix's server.
/usr/lib/wine/wineserver -k 2>/dev/null || true
exit "$status"
