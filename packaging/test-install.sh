#!/usr/bin/env bash
# Proves the Debian package in a clean root: makes a fresh Debian 12 root with
# mmdebstrap, installs the .deb there with apt (so that its declared
# dependencies come from the mirror), and as an ordinary user creates a demo
# installation with the installed database maker, lists it without a window,
# and runs the scheduled rollover on it: quiet the day before, rolled over on
# the day, quiet again after. The program itself needs no widget library; the
# window module it loads for a window does, and the window opens.
#
#   sudo bash packaging/test-install.sh [package.deb]
#
# Without a package it builds one first (build-pkg/, Release). Needs root (or
# a user that mmdebstrap's unshare mode works for), mmdebstrap, and the package
# mirror (FYEAR_MIRROR, default http://deb.debian.org/debian); takes minutes.
# Not part of .ci/run.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-}
if [ -z "$deb" ]; then
  cmake -S . -B build-pkg -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF >/dev/null
  cmake --build build-pkg -j"${FYEAR_JOBS:-2}"
  (cd build-pkg && cpack -G DEB >/dev/null)
  deb=$(ls -t build-pkg/fyear_*.deb | head -1)
fi
deb=$(realpath "$deb")
mirror=${FYEAR_MIRROR:-http://deb.debian.org/debian}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "Package: $deb"

# What runs inside the new root, as root, once the package is in.
cat >"$work/inside.sh" <<'INSIDE'
set -euo pipefail
fail() { echo "FAILED: $*" >&2; exit 1; }
apt-get install -y -q /tmp/fyear.deb >/tmp/apt.log 2>&1 || { tail -30 /tmp/apt.log; fail "apt could not install the package"; }
echo "Installed: $(dpkg-query -W -f='${Package} ${Version}' fyear)"
for f in /usr/bin/fyear /usr/bin/fyear_make_db /usr/share/man/man1/fyear.1.gz \
         /usr/share/applications/fyear.desktop /usr/share/icons/hicolor/scalable/apps/fyear.svg \
         /usr/lib/systemd/system/fyear-rollover@.service /usr/lib/systemd/system/fyear-rollover@.timer; do
  [ -f "$f" ] || fail "missing $f"
done
fyear --version
module=$(dpkg -L fyear | grep '/fyear/fyear-window\.so$') || fail "no window module in the package"
echo "Window module: $module"
ldd /usr/bin/fyear | grep -E 'libQt6(Gui|Widgets|DBus)' && fail "fyear itself needs a widget library"
ldd "$module" | grep 'not found' && fail "the window module's libraries are not all installed"
useradd --create-home mivra

# As the unprivileged user, with its own per-user settings.
runuser -u mivra -- bash -euo pipefail -c '
fail() { echo "FAILED: $*" >&2; exit 1; }
today=$(date +%F)
tomorrow=$(date -d tomorrow +%F)

# An installation whose next year starts today, and one whose starts tomorrow.
for name in due later; do mkdir -p ~/$name/Layouts ~/$name/Report; done
fyear_make_db --file ~/due/Data.mdb --years 3 --next-start "$today" --company MV01
fyear_make_db --file ~/later/Data.mdb --years 3 --next-start "$tomorrow" --company MV01

echo "--- listing"
fyear --no-window --program-folder ~/due | tee /tmp/listing
grep -q "	next$" /tmp/listing || fail "the listing has no next year"

echo "--- the window opens (offscreen) and stays open until stopped"
status=0
QT_QPA_PLATFORM=offscreen timeout 10 fyear --program-folder ~/later >/tmp/window.log 2>&1 || status=$?
[ "$status" = 124 ] || { cat /tmp/window.log; fail "the window did not stay open (status $status)"; }

echo "--- scheduled run, the day before"
before=$(md5sum ~/later/Data.mdb)
out=$(fyear --no-window --update --if-due --program-folder ~/later)
echo "$out"
[ "$out" = "Next financial year rollover due on $tomorrow; nothing to do today." ] || fail "unexpected: $out"
[ "$(md5sum ~/later/Data.mdb)" = "$before" ] || fail "the database changed"

echo "--- dry run on the day"
fyear --no-window --update --dry-run --program-folder ~/due | grep -E "^(Backup|Statement|After)	" \
  || fail "the dry run printed no plan"
ls ~/due | grep -q "_Data.mdb" && fail "the dry run wrote a backup"

echo "--- scheduled run on the day"
fyear --no-window --update --if-due --program-folder ~/due || fail "the rollover failed ($?)"
ls ~/due/*_Data.mdb >/dev/null || fail "no backup"
rows=$(fyear --no-window --program-folder ~/due | grep -c "^[0-9]")
[ "$rows" = 5 ] || fail "expected 4 years and the next listed, found $rows rows"

echo "--- scheduled run again the same day"
fyear --no-window --update --if-due --program-folder ~/due || fail "the second run failed ($?)"
echo "PASSED"
'
INSIDE

mmdebstrap --variant=apt --mode="${FYEAR_MMDEBSTRAP_MODE:-auto}" \
  --customize-hook="copy-in '$deb' /tmp" \
  --customize-hook="chroot \"\$1\" mv /tmp/$(basename "$deb") /tmp/fyear.deb" \
  --customize-hook="copy-in '$work/inside.sh' /tmp" \
  --customize-hook='chroot "$1" bash /tmp/inside.sh' \
  bookworm "$work/root.tar" "$mirror"
echo "test-install: the package installs and runs in a fresh Debian 12 root."
