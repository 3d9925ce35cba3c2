# shellcheck shell=bash
# Sourced by the Windows scripts. wine_prefix FOLDER makes FOLDER Wine's
# prefix (WINEPREFIX), creating it on first use, quietly and without the
# prompts for Wine's .NET and browser engines.
wine_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w
  fi
}
