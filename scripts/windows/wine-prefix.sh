# shellcheck shell=bash
# Sourced by the Windows scripts. wine_prefix FOLDER makes FOLDER Wine's
# prefix (WINEPREFIX), creating it on first use, quietly and without the
# prompts for Wine's .NET and browser engines.
#
# Windows has Tahoma, the windows' font; Debian's Wine 8 does not load the
# Tahoma of fonts-wine by itself (only the host's fontconfig fonts), so the
# windows plug-in would draw every caption in a serif fallback. The prefix's
# Fonts folder is given a link to it: the regular face only, as on Linux
# (src/platform/qt/Fonts.cpp), the bold drawn from it.
wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w
  fi
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [ -f /usr/share/wine/fonts/tahoma.ttf ] && [ ! -e "$fonts/tahoma.ttf" ]; then
    mkdir -p "$fonts"
    ln -s /usr/share/wine/fonts/tahoma.ttf "$fonts/tahoma.ttf"
  fi
}
