#!/usr/bin/env bash
# Builds the programs when needed (fyear and the database maker, and fyear's
# window module when a display is named; no test: scripts/test.sh builds
# those), creates a demo installation under demo/ and opens the main window on
# it; without a display, or when the display cannot be reached, it runs the
# same commands windowless and prints the listing.
# Arguments are passed on to fyear.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

targets=(fyear fyear_make_db)
[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || targets+=(fyear_window)
scripts/setup.sh "${targets[@]}" >&2
build=${FYEAR_BUILD_DIR:-build}

# A fresh installation each time, so that its next year starts today.
program="$root/demo/program"
rm -rf "$program"
mkdir -p "$program/Layouts" "$program/Report"
"$build/tools/fyear_make_db" --file "$program/Data.mdb" --years 4 --next-start "$(date +%F)" --company MV01

# The demo's own per-user settings, apart from the operator's.
export XDG_CONFIG_HOME="$root/demo/config"
mkdir -p "$XDG_CONFIG_HOME"

fyear="$build/src/app/fyear"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # A display that is named but cannot be reached ends fyear before the
  # window opens, with one line on standard error that says no window can be
  # opened: then run windowless instead. Standard error still reaches the
  # terminal as it comes.
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  set +e
  { "$fyear" --program-folder "$program" "$@" 2>&1 1>&3 3>&- | tee "$log" >&2; } 3>&1
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 2 ] || ! grep -q "^fyear: no window can be opened: " "$log"; then
    exit "$status"
  fi
  rm -f "$log"
  echo "The display cannot be reached: running windowless (fyear --no-window)." >&2
else
  echo "No display: running windowless (fyear --no-window)." >&2
fi
exec "$fyear" --no-window --program-folder "$program" "$@"
