#!/usr/bin/env bash
# Builds fyear when needed, creates a demo installation under demo/ and opens
# the main window on it; without a display it runs the same commands
# windowless and prints the listing. Arguments are passed on to fyear.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup.sh >&2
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
  exec "$fyear" --program-folder "$program" "$@"
fi
echo "No display: running windowless (fyear --no-window)." >&2
exec "$fyear" --no-window --program-folder "$program" "$@"
