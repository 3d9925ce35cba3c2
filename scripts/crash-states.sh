#!/usr/bin/env bash
# Every state a power cut could leave on every writing path, checked: the
# power-cut harness (tests/app/CrashStatesTest.cpp) with full enumeration instead of the
# suite's seeded sample. Prints, per path and crash model, how many states
# were enumerated, how many distinct ones were checked, and whether all held.
#
#   scripts/crash-states.sh [SEED] [BUDGET]
#
# SEED: the seed of the sampled subsets and torn writes (default 20250401).
# BUDGET: seconds per path and model after which the check stops (default
# 300; 0 is no limit). Builds the test first.
set -euo pipefail
cd "$(dirname "$0")/.."
seed=${1:-20250401}
budget=${2:-300}
build=${FYEAR_BUILD_DIR:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"${FYEAR_JOBS:-2}" --target crash_state_tests
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
FYEAR_CRASH_STATES=full FYEAR_CRASH_SEED=$seed FYEAR_CRASH_BUDGET=$budget \
  QT_QPA_PLATFORM=offscreen "$build/tests/app/crash_state_tests" >"$log" 2>&1 || status=$?
grep -E '^\[crash-states\]|broken invariant|^\[  FAILED' "$log" || true
echo "seed $seed, budget ${budget}s per path and model: $([ $status -eq 0 ] && echo 'every state held' || echo 'FAILED')"
exit $status
