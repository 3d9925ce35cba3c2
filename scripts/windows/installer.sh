#!/usr/bin/env bash
# Builds the Windows installer, fyear-<version>-win64-setup.exe, from the
# folder scripts/windows/build.sh laid out, with NSIS (64-bit, Unicode): a
# copy of the folder with the debug sections stripped from every exe and DLL
# (<build>/fyear-stripped), with the program's icon and a version resource.
# With --check it then installs it silently under Wine, in a prefix of its
# own, and checks what an operator gets: every file of the folder installed
# as it is, the Start-menu entry "fyear" pointing at the installed fyear.exe,
# the uninstaller registered with Windows; fyear --version and a windowless
# listing of a demo installation made with the installed fyear_make_db.exe;
# the main window, started from the Start-menu entry on an X server of its
# own (Xvfb), at its designed size, with a screenshot
# (<build>/installed-window.png) and its Exit question over it
# (<build>/installed-exit.png), and a message box of its own for a data
# file that is no database (<build>/installed-message.png), each checked to
# be drawn (screen.sh); the Event Log source, the scheduled task of
# /ROLLOVER= as far as Wine's schtasks creates it, and a scheduled run's
# event as Wine's event log receives it; then it uninstalls it and checks
# that nothing of it is left. The first failed check ends it with a
# non-zero status.
#
#   FYEAR_WINDOWS_BUILD  the build folder (default build-windows in the tree)
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
build=${FYEAR_WINDOWS_BUILD:-$tree/build-windows}
source "$tree/scripts/install-missing.sh"
install_missing nsis binutils-mingw-w64-x86-64
[ -f "$build/fyear/fyear.exe" ] || { echo "No Windows build in $build: run scripts/windows/build.sh" >&2; exit 1; }
[ -f "$build/windows/fyear.ico" ] || { echo "No icon in $build/windows: run scripts/windows/build.sh" >&2; exit 1; }

version=$(sed -n 's/^project(fyear VERSION \([0-9.]*\).*/\1/p' "$tree/CMakeLists.txt")
installer=$build/fyear-$version-win64-setup.exe
# What ships: the folder without its debug sections.
shipped=$build/fyear-stripped
rm -rf "$shipped"
cp -a "$build/fyear" "$shipped"
find "$shipped" -type f \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-debug {} +
echo "Shipped folder: $(du -sh "$build/fyear" | cut -f1) built, $(du -sh "$shipped" | cut -f1) stripped"
makensis -V2 -DVERSION="$version" -DSOURCE="$shipped" -DICON="$build/windows/fyear.ico" -DOUTFILE="$installer" \
  "$tree/packaging/windows/fyear.nsi"
echo "Installer: $installer"
[ "${1:-}" = --check ] || exit 0
install_missing xvfb x11-utils imagemagick xdotool

source "$tree/scripts/windows/wine-prefix.sh"
source "$tree/scripts/windows/screen.sh"
# Wine's menu builder would copy the Start-menu entries into the host's own
# menus (~/.local/share/applications): the check keeps them in the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
prefix=$build/wineprefix-install
rm -rf "$prefix"
wine_prefix "$prefix"
wine=/usr/lib/wine/wine64
installed="$prefix/drive_c/Program Files/fyear"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/fyear"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\fyear'
fail() { echo "installer check: $*" >&2; exit 1; }

xvfb_pid=
trap stop_wine_and_xvfb EXIT

# A silent installation, waited for, with the daily rollover of the demo
# installation made below. Wine's schtasks creates no task from a schedule
# (it takes only a task's XML), so under Wine the installer says that it
# could not and ends with status 2; on Windows it ends with 0.
install_status=0
"$wine" "$installer" /S '/ROLLOVER=C:\demo' || install_status=$?
/usr/lib/wine/wineserver -w
echo "The installer ended with status $install_status"
while IFS= read -r -d '' file; do
  cmp -s "$shipped/$file" "$installed/$file" || fail "not installed as shipped: $file"
done < <(cd "$shipped" && find . -type f -printf '%P\0')
if x86_64-w64-mingw32-objdump -h "$installed/fyear.exe" | grep -q '\.debug_'; then
  fail "fyear.exe is installed with its debug sections"
fi
event_source='HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\fyear'
"$wine" reg query "$event_source" /v EventMessageFile | tr -d '\r' | grep -Fq 'C:\Program Files\fyear\fyear.exe' \
  || fail "the Event Log source fyear is not registered with fyear.exe's messages"
task_file="$prefix/drive_c/windows/system32/Tasks/fyear rollover"
if [ -f "$task_file" ]; then
  echo "The scheduled task \"fyear rollover\" was created:"
  grep -i -e '<Command>' -e '<Arguments>' "$task_file" || true
else
  echo "Wine's schtasks did not create the scheduled task \"fyear rollover\" (only real Windows shows it)."
fi
[ -f "$installed/Uninstall.exe" ] || fail "no uninstaller in $installed"
for entry in fyear "fyear - put a backup back" "Uninstall fyear"; do
  [ -f "$menu/$entry.lnk" ] || fail "no Start-menu entry \"$entry\" in $menu"
done
# A shortcut holds its target's full path as plain text.
strings -a "$menu/fyear.lnk" | grep -Fqx 'C:\Program Files\fyear\fyear.exe' \
  || fail "the Start-menu entry \"fyear\" does not start C:\\Program Files\\fyear\\fyear.exe"
# Its arguments are kept as UTF-16 text.
strings -a -el "$menu/fyear - put a backup back.lnk" | grep -Fqx -- '--restore-window' \
  || fail "the Start-menu entry \"fyear - put a backup back\" does not start fyear.exe --restore-window"
registered() { "$wine" reg query "$uninstall_key" /v "$1" | tr -d '\r' | sed -n "s/^ *$1 *REG_SZ *//p"; }
[ "$(registered UninstallString)" = '"C:\Program Files\fyear\Uninstall.exe"' ] \
  || fail "the uninstaller is not registered: $(registered UninstallString)"
[ "$(registered DisplayVersion)" = "$version" ] || fail "registered as version $(registered DisplayVersion)"

# The installed program starts, windowless, and lists a demo installation
# whose next year starts today.
version_line=$("$wine" "C:\\Program Files\\fyear\\fyear.exe" --version | tr -d '\r')
echo "$version_line"
[ "$version_line" = "fyear $version" ] || fail "fyear --version said: $version_line"
demo="$prefix/drive_c/demo"
mkdir -p "$demo/Layouts" "$demo/Report"
"$wine" "C:\\Program Files\\fyear\\fyear_make_db.exe" --file 'C:\demo\Data.mdb' --years 3 \
  --next-start "$(date +%F)" --company MV01
listing=$("$wine" "C:\\Program Files\\fyear\\fyear.exe" --no-window --program-folder 'C:\demo' | tr -d '\r')
echo "$listing"
grep -q "^4	$(date +%d/%m/%Y)	.*	next\$" <<<"$listing" \
  || fail "the windowless listing shows no next year 4 starting today"

# The scheduled run, as the task starts it, on a copy of the demo whose next
# year starts in a week: nothing due, said on standard output and recorded
# as an event. Wine's event log takes the event without keeping it; its
# trace shows what the program handed it.
mkdir -p "$prefix/drive_c/later/Layouts" "$prefix/drive_c/later/Report"
"$wine" "C:\\Program Files\\fyear\\fyear_make_db.exe" --file 'C:\later\Data.mdb' --years 3 \
  --next-start "$(date -d '+7 days' +%F)" --company MV01 >/dev/null
scheduled=$(WINEDEBUG=+eventlog "$wine" "C:\\Program Files\\fyear\\fyear.exe" --no-window --update --if-due \
  --program-folder 'C:\later' 2>"$prefix/eventlog.trace" | tr -d '\r')
echo "$scheduled"
[ "$scheduled" = "Next financial year rollover due on $(date -d '+7 days' +%F); nothing to do today." ] \
  || fail "the scheduled run said: $scheduled"
grep -F 'ReportEventW' "$prefix/eventlog.trace" | head -n 2
grep -F 'ReportEventW' "$prefix/eventlog.trace" | grep -q 'nothing to do today' \
  || fail "the scheduled run recorded no event"

# The window, started from the Start-menu entry as an operator starts it, on
# the installation chosen at the first start (remembered per user).
"$wine" reg add 'HKCU\Software\VB and VBA Program Settings\fyear\Installation' /v ProgramFolder \
  /d 'C:\demo' /f >/dev/null
xvfb_start "$prefix/xvfb.pid" || fail "Xvfb did not start"
xvfb_pid=$(cat "$prefix/xvfb.pid")
"$wine" start 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs\fyear\fyear.lnk'
# The main window's designed size, 9180 x 6090 twips, at Wine's 96 dots an inch.
window='"Financial Year": ("fyear.exe" "fyear.exe")  612x406+'
for _ in $(seq 60); do
  fyear_windows | grep -Fq "$window" && break
  sleep 1
done
windows=$(fyear_windows)
echo "$windows"
if [ -z "$windows" ] || [ "$windows" != "$(grep -F "$window" <<<"$windows")" ]; then
  fail "the Start-menu entry did not open the main window (612x406) alone"
fi
main_window=$(window_geometry "$windows")
sleep 2
screenshot "$build/installed-window.png"
drawn "$build/installed-window.png" "$main_window" || fail "the main window is not drawn: $build/installed-window.png"
echo "Screenshot of the installed program's window: $build/installed-window.png"

# A message box over the main window: Exit asks whether to exit. Its button
# is at 6120, 1560 twips (975 x 400) in the window.
IFS='x+' read -r _ _ main_x main_y <<<"$main_window"
click_at $((main_x + 440)) $((main_y + 117))
wait_for_windows 2 || fail "Exit showed no question"
question=$(fyear_windows | grep -vF "$window" || true)
echo "$question"
sleep 2
screenshot "$build/installed-exit.png"
drawn "$build/installed-exit.png" "$(window_geometry "$question")" \
  || fail "Exit's question is not drawn: $build/installed-exit.png"
echo "Screenshot of the main window's Exit question: $build/installed-exit.png"
/usr/lib/wine/wineserver -k
/usr/lib/wine/wineserver -w

# A message box: the window started on a folder whose data file is no
# database says so in one.
mkdir -p "$prefix/drive_c/broken/Report"
echo "not a database" >"$prefix/drive_c/broken/Data.mdb"
"$wine" start /unix "$installed/fyear.exe" --program-folder 'C:\broken'
wait_for_windows 1 || fail "no message box for a data file that is no database"
sleep 3
message_box=$(fyear_windows)
echo "$message_box"
screenshot "$build/installed-message.png"
drawn "$build/installed-message.png" "$(window_geometry "$message_box")" \
  || fail "the message box is not drawn: $build/installed-message.png"
echo "Screenshot of a message box: $build/installed-message.png"
/usr/lib/wine/wineserver -k
/usr/lib/wine/wineserver -w

# A silent uninstallation, waited for (_?= keeps the uninstaller in place).
"$wine" "C:\\Program Files\\fyear\\Uninstall.exe" /S '_?=C:\Program Files\fyear'
/usr/lib/wine/wineserver -w
rm -f "$installed/Uninstall.exe"
rmdir "$installed" 2>/dev/null || true
[ ! -e "$installed" ] || fail "left behind: $(ls -A "$installed")"
[ ! -e "$menu" ] || fail "the Start-menu entries are left"
if "$wine" reg query "$uninstall_key" >/dev/null 2>&1; then
  fail "the uninstaller's registration is left"
fi
if "$wine" reg query 'HKLM\Software\fyear' >/dev/null 2>&1; then
  fail "the installation's own key HKLM\\Software\\fyear is left"
fi
if "$wine" reg query "$event_source" >/dev/null 2>&1; then
  fail "the Event Log source fyear is left"
fi
[ ! -e "$task_file" ] || fail "the scheduled task \"fyear rollover\" is left"
echo "The installer installs, starts and uninstalls under Wine."
