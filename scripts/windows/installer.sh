#!/usr/bin/env bash
# Builds the Windows installer, fyear-<version>-win64-setup.exe, from the
# folder scripts/windows/build.sh laid out, with NSIS (64-bit, Unicode).
# With --check it then installs it silently under Wine, in a prefix of its
# own, checks the installed program, its Start-menu entry and that it starts
# (fyear --version, then a windowless listing of a demo installation), and
# uninstalls it, checking that nothing of it is left.
#
#   FYEAR_WINDOWS_BUILD  the build folder (default build-windows in the tree)
set -euo pipefail
tree=$(cd "$(dirname "$0")/../.." && pwd)
build=${FYEAR_WINDOWS_BUILD:-$tree/build-windows}
source "$tree/scripts/install-missing.sh"
install_missing nsis
[ -f "$build/fyear/fyear.exe" ] || { echo "No Windows build in $build: run scripts/windows/build.sh" >&2; exit 1; }

version=$(sed -n 's/^project(fyear VERSION \([0-9.]*\).*/\1/p' "$tree/CMakeLists.txt")
installer=$build/fyear-$version-win64-setup.exe
makensis -V2 -DVERSION="$version" -DSOURCE="$build/fyear" -DOUTFILE="$installer" \
  "$tree/packaging/windows/fyear.nsi"
echo "Installer: $installer"
[ "${1:-}" = --check ] || exit 0

source "$tree/scripts/windows/wine-prefix.sh"
prefix=$build/wineprefix-install
rm -rf "$prefix"
wine_prefix "$prefix"
wine=/usr/lib/wine/wine64
installed="$prefix/drive_c/Program Files/fyear"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/fyear"
fail() { echo "installer check: $*" >&2; exit 1; }

# A silent installation, waited for.
"$wine" "$installer" /S
/usr/lib/wine/wineserver -w
for file in fyear.exe fyear-window.dll fyear_make_db.exe Qt6Core.dll platforms/qwindows.dll \
            sqldrivers/qsqlodbc.dll Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "not installed: $file"
done
[ -f "$menu/fyear.lnk" ] || fail "no Start-menu entry in $menu"
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\fyear' /v UninstallString \
  | grep -q Uninstall.exe || fail "the uninstaller is not registered"

# The installed program starts, windowless, and lists a demo installation.
version_line=$("$wine" "C:\\Program Files\\fyear\\fyear.exe" --version | tr -d '\r')
echo "$version_line"
[[ $version_line == *"$version"* ]] || fail "fyear --version said: $version_line"
demo="$prefix/drive_c/demo"
mkdir -p "$demo/Layouts"
"$wine" "C:\\Program Files\\fyear\\fyear_make_db.exe" --file 'C:\demo\Data.mdb' --years 3 \
  --next-start "$(date +%F)" --company MV01
listing=$("$wine" "C:\\Program Files\\fyear\\fyear.exe" --no-window --program-folder 'C:\demo' | tr -d '\r')
echo "$listing"
grep -q . <<<"$listing" || fail "the windowless listing printed nothing"

# A silent uninstallation, waited for (_?= keeps the uninstaller in place).
"$wine" "C:\\Program Files\\fyear\\Uninstall.exe" /S '_?=C:\Program Files\fyear'
/usr/lib/wine/wineserver -w
rm -f "$installed/Uninstall.exe"
rmdir "$installed" 2>/dev/null || true
[ ! -e "$installed" ] || fail "left behind: $(ls -A "$installed")"
[ ! -e "$menu" ] || fail "the Start-menu entry is left"
if "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\fyear' >/dev/null 2>&1; then
  fail "the uninstaller's registration is left"
fi
echo "The installer installs, starts and uninstalls under Wine."
