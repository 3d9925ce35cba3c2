#!/usr/bin/env bash
# Proves the two Debian packages, fyear (the program, no window) and
# fyear-window (its window module, desktop entry and icon):
#  - on this machine: lintian reports nothing on either; the binaries are
#    linked with full RELRO and bind-now and carry no .comment section;
#  - in a fresh Debian 12 root with systemd (mmdebstrap), the packages served
#    from a local repository so that apt sees both:
#    * apt-get install ./fyear_*.deb (recommends on, as Debian has it)
#      installs no widget or X library: fyear only suggests fyear-window;
#    * the scheduled service's systemd-analyze security score, at most 2.0;
#    * as an ordinary user: a demo installation made with the installed
#      database maker, listed without a window; the scheduled rollover quiet
#      the day before, the dry run and the rollover on the day, quiet again
#      after; without fyear-window a window is refused in one line;
#    * fyear-window installed: the desktop entry is there and the window opens
#      (offscreen) and stays open;
#    * a removal that fails after fyear's prerm (abort-remove) enables the
#      timer again;
#    * a rollover timer enabled, then both packages removed and purged: the
#      timer was stopped and disabled, and nothing of the packages is left (no
#      file, no link in /etc/systemd/system, no timer stamp, no /etc/fyear).
#
#   sudo bash packaging/test-install.sh [folder with both .deb files]
#
# Without a folder it builds the packages first (build-pkg/, Release). Needs
# root, mmdebstrap, lintian and dpkg-dev (installed when missing) and the
# package mirror (FYEAR_MIRROR, default http://deb.debian.org/debian); takes
# minutes. Not part of .ci/run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/install-missing.sh
install_missing mmdebstrap lintian dpkg-dev

packages=${1:-}
if [ -z "$packages" ]; then
  cmake -S . -B build-pkg -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF >/dev/null
  cmake --build build-pkg -j"${FYEAR_JOBS:-2}"
  (cd build-pkg && cpack -G DEB >/dev/null)
  packages=build-pkg
fi
program=$(realpath "$(ls -t "$packages"/fyear_*.deb | head -1)")
window=$(realpath "$(ls -t "$packages"/fyear-window_*.deb | head -1)")
mirror=${FYEAR_MIRROR:-http://deb.debian.org/debian}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
echo "Packages: $program $window"
for deb in "$program" "$window"; do
  dpkg-deb --field "$deb" Package Depends Recommends Suggests
done

echo "--- lintian"
lintian --fail-on error,warning,info --info --pedantic "$program" "$window" || fail "lintian reports the packages"

echo "--- hardening of the shipped binaries"
for deb in "$program" "$window"; do dpkg-deb -x "$deb" "$work/unpacked"; done
binaries=("$work"/unpacked/usr/bin/fyear "$work"/unpacked/usr/bin/fyear_make_db
          "$work"/unpacked/usr/lib/*/fyear/fyear-window.so)
for binary in "${binaries[@]}"; do
  [ -f "$binary" ] || fail "missing $binary"
  name=${binary#"$work"/unpacked}
  # (Each output read whole first: grep -q in a pipe would end the writer early.)
  segments=$(readelf -lW "$binary"); dynamic=$(readelf -dW "$binary"); sections=$(readelf -SW "$binary")
  grep -q GNU_RELRO <<<"$segments" || fail "$name: no RELRO"
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "$name: not bind-now"
  grep -q ' \.comment ' <<<"$sections" && fail "$name: has a .comment section"
  echo "$name: full RELRO, bind-now, no .comment"
done

# A local repository of the two packages, for apt in the new root.
mkdir -p "$work/repo"
cp "$program" "$window" "$work/repo"
(cd "$work/repo" && dpkg-scanpackages --multiversion . >Packages 2>/dev/null)

# What runs inside the new root, as root.
cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
fail() { echo "FAILED: $*" >&2; exit 1; }
echo "deb [trusted=yes] file:/srv/fyear-repo ./" >/etc/apt/sources.list.d/fyear.list
# apt as Debian sets it up, recommended packages included (mmdebstrap leaves them out).
echo 'APT::Install-Recommends "true";' >/etc/apt/apt.conf.d/99install-recommends
apt-get update -q >/tmp/apt.log 2>&1 || { tail -30 /tmp/apt.log; fail "apt could not read the local repository"; }

# As the README says to install it: the package file itself, from its folder.
cd /srv/fyear-repo
echo "--- fyear only suggests fyear-window"
simulated=$(apt-get install -s ./fyear_*.deb)
grep -q '^Inst fyear-window ' <<<"$simulated" && { echo "$simulated"; fail "apt would bring fyear-window with fyear"; }

echo "--- fyear alone, as on a server"
before=$(dpkg-query -W -f='${Package}\n' | sort)
apt-get install -y -q ./fyear_*.deb >/tmp/apt.log 2>&1 \
  || { tail -30 /tmp/apt.log; fail "apt could not install ./fyear_*.deb"; }
cd /
added=$(comm -13 <(echo "$before") <(dpkg-query -W -f='${Package}\n' | sort))
echo "Installed: $(dpkg-query -W -f='${Package} ${Version}' fyear), with $(echo "$added" | wc -l) packages" \
     "($(dpkg-query -W -f='${Installed-Size}\n' $added | awk '{ s += $1 } END { printf "%.1f MB", s / 1024 }'))"
unwanted=$(echo "$added" | grep -E '^(libqt6(gui|widgets|dbus|opengl)|qt6-qpa-plugins|libx11|libxcb|libgl1|libglx|libegl|libwayland|fonts-)' || true)
[ -z "$unwanted" ] || fail "fyear alone brought: $(echo $unwanted)"
for f in /usr/bin/fyear /usr/bin/fyear_make_db /usr/share/man/man1/fyear.1.gz /usr/share/man/man1/fyear_make_db.1.gz \
         /usr/lib/systemd/system/fyear-rollover@.service /usr/lib/systemd/system/fyear-rollover@.timer \
         /usr/share/doc/fyear/README.md /usr/share/doc/fyear/docs/operating.md /usr/share/doc/fyear/copyright /usr/share/doc/fyear/examples/rollover.conf; do
  [ -f "$f" ] || fail "missing $f"
done
grep -q 'fyear-window\|\.desktop$' <<<"$(dpkg -L fyear)" && fail "fyear holds a piece of the window"
fyear --version
fyear_make_db --version
[ "$(fyear_make_db --version)" = "$(fyear --version | sed 's/^fyear /fyear_make_db /')" ] \
  || fail "fyear_make_db's version is not fyear's"
ldd /usr/bin/fyear /usr/bin/fyear_make_db | grep -E 'libQt6(Gui|Widgets|DBus)|not found' \
  && fail "the program needs a library it should not, or one that is missing"

echo "--- the scheduled service's confinement"
security=$(systemd-analyze security --offline=true --threshold=20 \
             --root=/ fyear-rollover@mivra.service 2>&1) || { echo "$security"; fail "the service is rated above 2.0"; }
grep "Overall exposure level" <<<"$security"
useradd --create-home mivra

run_as_mivra() { runuser -u mivra -- bash -euo pipefail -c "fail() { echo \"FAILED: \$*\" >&2; exit 1; }; $1"; }

# As the unprivileged user, with its own per-user settings.
run_as_mivra '
today=$(date +%F)
tomorrow=$(date -d tomorrow +%F)

# An installation whose next year starts today, and one whose starts tomorrow.
for name in due later; do mkdir -p ~/$name/Layouts ~/$name/Report; done
fyear_make_db --file ~/due/Data.mdb --years 3 --next-start "$today" --company MV01
fyear_make_db --file ~/later/Data.mdb --years 3 --next-start "$tomorrow" --company MV01

echo "--- listing"
fyear --no-window --program-folder ~/due | tee /tmp/listing
grep -q "	next$" /tmp/listing || fail "the listing has no next year"

echo "--- without fyear-window a window is refused in one line"
status=0
QT_QPA_PLATFORM=offscreen fyear --program-folder ~/later >/tmp/window.log 2>&1 || status=$?
cat /tmp/window.log
[ "$status" = 2 ] && [ "$(wc -l </tmp/window.log)" = 1 ] && grep -q "window module" /tmp/window.log \
  || fail "expected one line naming the window module and status 2 (status $status)"

echo "--- scheduled run, the day before"
before=$(md5sum ~/later/Data.mdb)
out=$(fyear --no-window --update --if-due --program-folder ~/later)
echo "$out"
[ "$out" = "Next financial year rollover due on $tomorrow; nothing to do today." ] || fail "unexpected: $out"
[ "$(md5sum ~/later/Data.mdb)" = "$before" ] || fail "the database changed"

echo "--- dry run on the day"
fyear --no-window --update --dry-run --program-folder ~/due | grep -E "^(Backup|Statement|After)	" \
  || fail "the dry run printed no plan"
compgen -G ~/due/"*_Data.mdb" >/dev/null && fail "the dry run wrote a backup"

echo "--- scheduled run on the day"
fyear --no-window --update --if-due --program-folder ~/due || fail "the rollover failed ($?)"
ls ~/due/*_Data.mdb >/dev/null || fail "no backup"
rows=$(fyear --no-window --program-folder ~/due | grep -c "^[0-9]")
[ "$rows" = 5 ] || fail "expected 4 years and the next listed, found $rows rows"

echo "--- scheduled run again the same day"
fyear --no-window --update --if-due --program-folder ~/due || fail "the second run failed ($?)"
'

echo "--- fyear-window, as on a desktop"
apt-get install -y -q fyear-window >/tmp/apt.log 2>&1 || { tail -30 /tmp/apt.log; fail "apt could not install fyear-window"; }
echo "Installed: $(dpkg-query -W -f='${Package} ${Version}' fyear-window)"
for f in /usr/share/applications/fyear.desktop /usr/share/applications/fyear-restore.desktop /usr/share/icons/hicolor/scalable/apps/fyear.svg \
         /usr/share/doc/fyear-window/copyright; do
  [ -f "$f" ] || fail "missing $f"
done
grep -q "^Exec=fyear" /usr/share/applications/fyear.desktop || fail "the desktop entry does not start fyear"
grep -qx "Exec=fyear --restore-window" /usr/share/applications/fyear-restore.desktop \
  || fail "the restore's desktop entry does not start fyear --restore-window"
[ -f /usr/share/fonts/truetype/fyear/tahoma.ttf ] || fail "the window's Tahoma is not among the system's fonts"
if command -v fc-list >/dev/null; then
  fc-list -f '%{file}\n' Tahoma | grep -qx /usr/share/fonts/truetype/fyear/tahoma.ttf \
    || fail "fontconfig finds no Tahoma"
fi
module=$(dpkg -L fyear-window | grep '/fyear/fyear-window\.so$') || fail "no window module in fyear-window"
echo "Window module: $module"
ldd "$module" | grep 'not found' && fail "the window module's libraries are not all installed"
run_as_mivra '
echo "--- the window opens (offscreen) and stays open until stopped"
status=0
QT_QPA_PLATFORM=offscreen timeout 10 fyear --program-folder ~/later >/tmp/window.log 2>&1 || status=$?
[ "$status" = 124 ] || { cat /tmp/window.log; fail "the window did not stay open (status $status)"; }
'

echo "--- a missing configuration fails the service, naming the file"
grep -qx "AssertPathExists=/etc/fyear/rollover-%i.conf" /usr/lib/systemd/system/fyear-rollover@.service \
  || fail "a missing /etc/fyear/rollover-<user>.conf would not fail the service"

echo "--- a rollover timer enabled, then both packages removed and purged"
install -d /etc/fyear
printf 'PROGRAM_FOLDER=/home/mivra/due\nOPTIONS=\n' >/etc/fyear/rollover-mivra.conf
systemctl enable fyear-rollover@mivra.timer 2>&1
link=/etc/systemd/system/timers.target.wants/fyear-rollover@mivra.timer
[ -L "$link" ] || fail "systemctl enable made no link"
echo "--- a removal that fails after the prerm gives the timer back (abort-remove)"
/var/lib/dpkg/info/fyear.prerm remove
[ -L "$link" ] && fail "the prerm left the timer enabled"
/var/lib/dpkg/info/fyear.postinst abort-remove
[ -L "$link" ] || fail "abort-remove did not enable the timer again"
[ "$(readlink "$link")" = /lib/systemd/system/fyear-rollover@.timer ] || [ "$(readlink "$link")" = /usr/lib/systemd/system/fyear-rollover@.timer ] \
  || fail "abort-remove made the link point to $(readlink "$link")"
[ ! -e /var/lib/fyear/timers-before-removal ] || fail "abort-remove left its record"
# What systemd leaves once the timer has run (Persistent=true).
install -d /var/lib/systemd/timers
touch /var/lib/systemd/timers/stamp-fyear-rollover@mivra.timer
owned=$(dpkg -L fyear fyear-window | sort -u)
# As on a running system, so that the removal stops the timer; this root has
# no running systemd, so the tool that stops a unit only records its call.
mkdir -p /run/systemd/system /usr/local/sbin
printf '#!/bin/sh\necho "$*" >>/tmp/invoked\n' >/usr/local/sbin/deb-systemd-invoke
chmod 755 /usr/local/sbin/deb-systemd-invoke
apt-get remove -y -q -o DPkg::Path=/usr/local/sbin:/usr/sbin:/usr/bin:/sbin:/bin fyear-window fyear >/tmp/apt.log 2>&1 || { tail -30 /tmp/apt.log; fail "apt could not remove"; }
grep -qx "stop fyear-rollover@mivra.timer" /tmp/invoked || fail "the removal did not stop the timer"
[ -e "$link" ] || [ -L "$link" ] && fail "the removal left the timer enabled"
[ "$(systemctl is-enabled fyear-rollover@mivra.timer 2>/dev/null)" != enabled ] || fail "the timer is still enabled"
apt-get purge -y -q fyear-window fyear >/tmp/apt.log 2>&1 || { tail -30 /tmp/apt.log; fail "apt could not purge"; }
rm -rf /run/systemd/system /usr/local/sbin/deb-systemd-invoke
echo "--- nothing left behind"
left=""
for path in $owned; do
  [ -d "$path" ] && continue # a folder that other packages share
  [ -e "$path" ] || [ -L "$path" ] && left="$left $path"
done
[ -z "$left" ] || fail "left after the purge:$left"
dangling=$(find /etc/systemd/system -xtype l)
[ -z "$dangling" ] || fail "dangling links after the purge: $dangling"
[ ! -e /var/lib/fyear ] || fail "the purge left /var/lib/fyear"
strays=$(find / -xdev \( -path /home/mivra -o -path /srv/fyear-repo -o -path /proc -o -path /tmp \) -prune \
              -o -name '*fyear*' -print | grep -v '^/var/lib/apt/lists/\|^/etc/apt/sources.list.d/fyear.list$' || true)
[ -z "$strays" ] || fail "left after the purge: $strays"
grep -q ' installed$' <<<"$(dpkg-query -W -f='${Status}\n' fyear fyear-window 2>/dev/null || true)" && fail "still installed"
echo "PASSED"
INSIDE

mmdebstrap --variant=apt --include=systemd --mode="${FYEAR_MMDEBSTRAP_MODE:-auto}" \
  --customize-hook="copy-in '$work/repo' /srv" \
  --customize-hook="chroot \"\$1\" mv /srv/repo /srv/fyear-repo" \
  --customize-hook="copy-in '$work/inside.sh' /tmp" \
  --customize-hook='chroot "$1" bash /tmp/inside.sh' \
  bookworm "$work/root" "$mirror"
echo "test-install: both packages install, run, and purge cleanly in a fresh Debian 12 root."
