#!/usr/bin/env bash
# Runs a Windows program of the build under Wine: wine-run.sh PROGRAM ARGS...
# The test suite's emulator (CMAKE_CROSSCOMPILING_EMULATOR) and the way to
# start the program by hand. It finds the DLLs of the dependency cache
# (WINEPATH), keeps Wine's own messages quiet, and hands on the QT_ variables
# that Wine would drop through the launcher wine-env.exe (see wine-env.c).
# The offscreen plug-in reads its fonts from QT_QPA_FONTDIR: the fonts folder
# build.sh lays out beside the launcher (Wine's regular Tahoma), else Debian's
# Wine fonts, unless another folder is given.
#
#   FYEAR_WINDOWS_DEPS  the dependency cache (default ~/.cache/fyear-windows)
#   FYEAR_WINE_ENV      the launcher (default: wine-env.exe beside the build's tests)
#   WINEPREFIX          Wine's prefix (default: Wine's own)
#   FYEAR_WINE_CAPTURE  when set (the test suite sets it), the program's output
#                       is passed on once it ends, from files (see below)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${FYEAR_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/fyear-windows}
source "$here/runtime.sh"

windows_path() { local p; p=$(realpath -m "$1"); echo "Z:${p//\//\\}"; }

folders=()
while read -r folder; do folders+=("$(windows_path "$folder")"); done < <(windows_dll_folders "$cache")
WINEPATH=$(IFS=';'; echo "${folders[*]}")${WINEPATH:+;$WINEPATH}
export WINEPATH
export WINEDEBUG=${WINEDEBUG:--all}
# No prompts for Wine's .NET and browser engines in a new prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
launcher=${FYEAR_WINE_ENV:?FYEAR_WINE_ENV must name wine-env.exe}
fonts=$(dirname "$launcher")/fonts
[ -d "$fonts" ] || fonts=/usr/share/wine/fonts
: "${QT_QPA_FONTDIR:=$(windows_path "$fonts")}"
export QT_QPA_FONTDIR

while IFS='=' read -r name _; do
  [[ $name == QT_* ]] && export "FYEAR_WINE_ENV_$name=${!name}"
done < <(env)

# The end-to-end tests set the date of the programs they start by loading
# libfaketime into them, which a Windows program cannot do through the
# environment it gives its child. So the test
# binary itself runs with libfaketime, which reads the date from a file of
# this run's own: the test writes the date there before it starts fyear.exe,
# and an empty file is the real date. A program Wine starts keeps its
# parent's Unix environment, so fyear.exe reads the same file when it starts.
datefile=""
faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
if [ -n "${FYEAR_WINE_CAPTURE:-}" ] && [ "$(basename "${1:-}")" = app_tests.exe ] && [ -f "$faketime_lib" ]; then
  datefile=$(mktemp)
  export FAKETIME_TIMESTAMP_FILE=$datefile FAKETIME_DONT_FAKE_MONOTONIC=1
  export LD_PRELOAD=$faketime_lib${LD_PRELOAD:+:$LD_PRELOAD}
  FYEAR_TEST_FAKETIME_FILE=$(windows_path "$datefile")
  export FYEAR_TEST_FAKETIME_FILE
fi

if [ -n "${FYEAR_WINE_CAPTURE:-}" ]; then
  # A program Wine starts is forked from its parent and keeps the parent's
  # own standard output and error: so do the prefix's server and services,
  # started by whichever test comes first and kept running while tests
  # follow, and a console host Wine starts for a console program, which
  # outlives the program when the program is killed. ctest would wait for
  # those to close until its timeout. So the test's output goes to files,
  # passed on when the test ends.
  out=$(mktemp) err=$(mktemp)
  trap 'rm -f "$out" "$err" ${datefile:+"$datefile"}' EXIT
  status=0
  /usr/lib/wine/wine64 "$launcher" "$@" >"$out" 2>"$err" </dev/null || status=$?
  cat "$out"
  cat "$err" >&2
  exit "$status"
fi
exec /usr/lib/wine/wine64 "$launcher" "$@"
