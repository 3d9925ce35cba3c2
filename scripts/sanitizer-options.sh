# Sourced by scripts/sanitize.sh and fuzz/run: how a sanitized program reports.
# Every report ends the program with a failure status, so the test (or the
# fuzz run) that caused it fails. Suppressions: scripts/lsan-suppressions.txt.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# fast_unwind_on_malloc=0: full allocation stacks, through Qt's frames too,
# which the suppressions match against.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:${FYEAR_ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
unset root
