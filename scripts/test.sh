#!/usr/bin/env bash
# Set-up, build, then every test.
set -euo pipefail
cd "$(dirname "$0")/.."
# A warning fails the build here, as it does in CI.
FYEAR_WERROR=${FYEAR_WERROR:-ON} scripts/setup.sh
cd "${FYEAR_BUILD_DIR:-build}"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
