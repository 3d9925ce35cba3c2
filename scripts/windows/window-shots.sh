#!/usr/bin/env bash
# Screenshots of the Windows program's window and its message boxes under
# Wine, on an X server of its own (Xvfb): the build's folder
# (<build>/fyear, scripts/windows/build.sh) on a demo installation whose
# next financial year starts today, made with its fyear_make_db.exe in a
# prefix of its own (<build>/wineprefix-shots). It presses the buttons an
# operator presses: Exit (the question, answered No), then Update Financial
# Year, whose rollover shows "Backup Saved To Disk Location…", "Financial
# Year Updated Successfully!!!" and the backup's name, each answered with
# Enter. Each screenshot is checked to be drawn (screen.sh).
#
#   window-shots.sh [FOLDER]   where the PNGs go (default <build>/shots)
#   FYEAR_WINDOWS_BUILD        the build folder (default build-windows in the tree)
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
build=${FYEAR_WINDOWS_BUILD:-$tree/build-windows}
shots=${1:-$build/shots}
[ -f "$build/fyear/fyear.exe" ] || { echo "No Windows build in $build: run scripts/windows/build.sh" >&2; exit 1; }
source "$tree/scripts/install-missing.sh"
install_missing wine64 fonts-wine xvfb x11-utils imagemagick xdotool
source "$tree/scripts/windows/wine-prefix.sh"
source "$tree/scripts/windows/screen.sh"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
prefix=$build/wineprefix-shots
rm -rf "$prefix"
wine_prefix "$prefix"
wine=/usr/lib/wine/wine64
mkdir -p "$shots"
fail() { echo "window-shots: $*" >&2; exit 1; }

xvfb_pid=
trap stop_wine_and_xvfb EXIT

demo=$prefix/drive_c/demo
mkdir -p "$demo/Layouts" "$demo/Report"
"$wine" "$build/fyear/fyear_make_db.exe" --file 'C:\demo\Data.mdb' --years 3 --next-start "$(date +%F)" \
  --company MV01 >/dev/null

xvfb_start "$prefix/xvfb.pid" || fail "Xvfb did not start"
xvfb_pid=$(cat "$prefix/xvfb.pid")
"$wine" start /unix "$build/fyear/fyear.exe" --program-folder 'C:\demo'
wait_for_windows 1 || fail "the main window did not open"
sleep 2
main=$(fyear_windows)
[ "$(grep -c . <<<"$main")" -eq 1 ] || fail "more than the main window: $main"
main_id=$(awk '{print $1}' <<<"$main")
IFS='x+' read -r _ _ main_x main_y <<<"$(window_geometry "$main")"

# shot NAME: the screen, checked that every fyear window on it is drawn.
shot() {
  local file=$shots/$1.png line
  screenshot "$file"
  while read -r line; do
    drawn "$file" "$(window_geometry "$line")" || fail "not drawn in $file: $line"
  done < <(fyear_windows)
  echo "$file"
}
# gone ID: waits until the window ID has left the screen.
gone() {
  for _ in $(seq 60); do
    fyear_windows | grep -q "^ *$1 " || return 0
    sleep 1
  done
  return 1
}
# box PREVIOUS: waits until the message box PREVIOUS (a window id, or none)
# has gone and another has come, and prints its window id once it has had
# time to be drawn.
box() {
  local line
  gone "$1" || return 1
  for _ in $(seq 60); do
    line=$(fyear_windows | grep -v "^ *$main_id " | head -n 1)
    if [ -n "$line" ]; then
      sleep 2
      awk '{print $1}' <<<"$line"
      return 0
    fi
    sleep 1
  done
  return 1
}

shot main-window
# The buttons' centres: Exit at 6120, 1560 twips (975 x 400), Update
# Financial Year at 3360, 1560 (2535 x 400), at 96 dots an inch.
click_at $((main_x + 440)) $((main_y + 117))
question=$(box none) || fail "Exit asked nothing"
shot exit-question
press Escape
gone "$question" || fail "Exit's question stayed after Escape"
click_at $((main_x + 308)) $((main_y + 117))
saved=$(box none) || fail "the rollover showed no message"
shot backup-saved
press Return
updated=$(box "$saved") || fail "no message after \"Backup Saved To Disk Location\""
shot updated-successfully
press Return
kept=$(box "$updated") || fail "no message after \"Financial Year Updated Successfully!!!\""
shot backup-name
press Return
echo "Screenshots in $shots (question $question, then $saved, $updated, $kept)"
