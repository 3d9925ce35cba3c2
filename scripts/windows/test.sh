#!/usr/bin/env bash
# Runs the Windows build's test suite under Wine, headless: every test with
# the offscreen platform, in a Wine prefix of the build's own. The tests that
# cannot run there are left out by name; docs/windows.md says why
# for each. Arguments are passed on to ctest (e.g. -R settings). Installs
# first what the tests need of the host: libfaketime (the tests that set the
# date), unixODBC with the SQLite3 and FreeTDS drivers registered (Wine's
# odbc32 hands ODBC calls to the host's unixODBC) and python3 (the TDS test
# server). Afterwards no process the tests started may be left running: a
# TDS test server still there fails the run. A test that fails is run once
# more: under load Wine now and then fails to start a test program at all.
#
#   FYEAR_WINDOWS_BUILD  the build folder (default build-windows in the tree)
#   FYEAR_JOBS           tests run at once (default 2)
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
build=${FYEAR_WINDOWS_BUILD:-$tree/build-windows}
[ -f "$build/CTestTestfile.cmake" ] || { echo "No Windows build in $build: run scripts/windows/build.sh" >&2; exit 1; }
source "$tree/scripts/install-missing.sh"
install_missing wine64 libfaketime faketime unixodbc odbcinst libsqliteodbc tdsodbc python3 fonts-wine procps
source "$tree/scripts/odbc-drivers.sh"
register_odbc_test_drivers
source "$tree/scripts/windows/wine-prefix.sh"
wine_prefix "$build/wineprefix"

# The TDS test servers running before the tests (another build's, say).
servers() { pgrep -f 'tds_test_server[.]py' | sort || true; }
before=$(servers)

# The exceptions (docs/windows.md): a regular expression of test names.
exceptions=(
  "$(sed -e 's/[[:space:]]*#.*//' -e '/^$/d' "$tree/scripts/windows/test-exceptions.txt" | paste -sd'|')"
)
cd "$build"
status=0
ctest -j"${FYEAR_JOBS:-2}" --output-on-failure --repeat until-pass:2 ${exceptions[0]:+-E "${exceptions[0]}"} "$@" || status=$?
# Console hosts that outlived the programs killed by the tests (wine-run.sh)
# end with the prefix's server.
/usr/lib/wine/wineserver -k 2>/dev/null || true
# Every server a test started has ended by now (each ends when its test
# writes its stop file).
sleep 1
left=$(comm -13 <(echo "$before") <(servers) | sed '/^$/d')
if [ -n "$left" ]; then
  echo "TDS test servers left running by the tests:" >&2
  # shellcheck disable=SC2086 # one process id a line
  ps -o pid=,args= -p $(echo $left | tr ' ' ',') >&2 || true
  status=1
fi
exit "$status"
