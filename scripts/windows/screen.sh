# shellcheck shell=bash
# Sourced by the Windows scripts that look at fyear's windows under Wine on
# an X server of their own (Xvfb): installer.sh --check and window-shots.sh.
#
# Screenshots are taken with ImageMagick's import, never with xwd -root:
# xwd writes black where a Wine program's window lies over another of its
# windows (a message box over the main window, any second window), although
# the screen holds it as drawn: an XGetImage of the root window, Xvfb's own
# framebuffer (-fbdir), an image of the window itself (xwd -id) and Wine's
# reading of the screen all show it. It is xwd's: two plain X windows with
# a colormap other than the root's (Wine gives its windows one of its own),
# one over the other, come out the same, the upper one black. That made
# Qt's message boxes look like black rectangles under Wine; Windows itself
# was never concerned.
#
#   xvfb_start FILE     starts Xvfb (1024x768, 24 bits), exports DISPLAY and
#                       writes the server's process id to FILE
#   fyear_windows       fyear.exe's windows on the screen (mapped), one xwininfo
#                       line each
#   window_geometry L   WIDTHxHEIGHT+X+Y of such a line
#   wait_for_windows N  waits (up to 60 s) until fyear.exe shows N windows
#   screenshot FILE     the screen as shown, as a PNG
#   drawn FILE GEOM     true when that part of the screenshot is drawn: more
#                       than two colours (a window left black or blank has
#                       one; a box has text, an icon or a button's edges)
#   click_at X Y        a left click at the screen's X, Y (xdotool)
#   press KEY           a key press to the focused window (xdotool)
#   stop_wine_and_xvfb  ends Wine's server and the Xvfb whose process is
#                       $xvfb_pid (for a trap on EXIT)

stop_wine_and_xvfb() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}

xvfb_start() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$display_file" >/dev/null 2>&1 &
  echo $! >"$1"
  for _ in $(seq 30); do [ -s "$display_file" ] && break; sleep 1; done
  [ -s "$display_file" ] || { echo "Xvfb did not start" >&2; return 1; }
  DISPLAY=:$(cat "$display_file")
  export DISPLAY
  rm -f "$display_file"
}

fyear_windows() {
  local line
  xwininfo -root -tree | grep -F '("fyear.exe"' | grep -v -e '"Default IME"' -e '(has no name)' |
    while IFS= read -r line; do
      xwininfo -id "$(awk '{print $1}' <<<"$line")" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$line"
    done || true
}

window_geometry() {
  grep -oE '[0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+' <<<"$1" | head -n 1
}

wait_for_windows() {
  for _ in $(seq 60); do
    [ "$(fyear_windows | grep -c .)" -ge "$1" ] && return 0
    sleep 1
  done
  return 1
}

screenshot() {
  import -window root "$1"
}

drawn() {
  local colours
  colours=$(convert "$1" -crop "$2" +repage -format '%k' info:)
  [ "$colours" -gt 2 ]
}

click_at() {
  xdotool mousemove "$1" "$2" click 1
}

press() {
  xdotool key "$1"
}
