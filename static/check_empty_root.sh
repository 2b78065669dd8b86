#!/usr/bin/env bash
# Runs the static ruvo in a root that holds nothing but the program, a
# licence set, and for printing a static /bin/sh, an lp script and
# /dev/null, as on
# a machine where no library ruvo was built with is installed:
#   check_empty_root.sh RUVO LICENSES [BUSYBOX]
# -t 5; a dialog answered through a pipe in English, Japanese and German,
# each as the same run outside the root shows it, with a print; a run on
# a pseudo-terminal; and a print in the root without lp, then without a
# shell, which says why in one line. Exits 77 (a skip) with a plain message when the root
# cannot be entered: neither root nor allowed to make a user namespace.
source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"

ruvo=$1
licenses=$2
busybox=${3:-/bin/busybox}
need script util-linux
need chroot coreutils

# The print command sends lp's output to /dev/null: the root has that
# device, made by root or bound in a mount namespace of the user.
if [ "$(id -u)" -eq 0 ]; then
  enter=("$(command -v chroot)")
  make_null() { mknod -m 666 "$1/dev/null" c 1 3; }
elif unshare --user --map-root-user --mount true 2>/dev/null; then
  enter=("$(command -v unshare)" --user --map-root-user --mount
         "$(command -v bash)" -c
         'mount --bind /dev/null "$2/dev/null" && exec "$@"' bind
         "$(command -v chroot)")
  make_null() { touch "$1/dev/null"; }
else
  echo "SKIP: cannot make an empty root: not root, and this system does" \
       "not allow an unprivileged user namespace (unshare --user)"
  exit 77
fi
if [ ! -x "$busybox" ] || ! file -b "$busybox" | grep -q "statically linked"; then
  fail "no static shell at $busybox; install busybox-static (scripts/setup does)"
  exit 1
fi

root=$work/root
mkdir -p "$root/bin" "$root/licenses" "$root/tmp" "$root/dev"
make_null "$root"
chmod 1777 "$root/tmp"
cp "$ruvo" "$root/ruvo"
cp "$licenses"/* "$root/licenses/"
cp "$busybox" "$root/bin/sh"
# lp takes the job; the print file stays in /tmp after a print that worked.
printf '#!/bin/sh\nexit 0\n' >"$root/bin/lp"
chmod 755 "$root/bin/lp"
find "$root" -mindepth 1 -maxdepth 1 | sort >"$work/contents"
echo "root holds: $(sed "s|$root||" "$work/contents" | tr '\n' ' ')"

rc=0
env -i PATH=/bin "${enter[@]}" "$root" /ruvo -l /licenses -s /status-t5 -t 5 \
  >"$work/out" 2>&1 || rc=$?
[ "$rc" -eq 9 ] || fail "-t 5 ended with $rc: $(cat "$work/out")"
for copy in status.dat English.txt Japanese.txt Chinese_TW.txt; do
  [ -s "$root/status-t5/license/$copy" ] || fail "-t 5 recorded no $copy"
done
grep -qx 'Status=9' "$root/status-t5/license/status.dat" ||
  fail "status.dat of -t 5 holds no Status=9"

# The dialog: first screen, a print, the acceptance.
for locale in en_US ja_JP de_DE; do
  rc=0
  printf '3\n1\n' | env -i PATH=/bin LANG=$locale.UTF-8 \
    "${enter[@]}" "$root" /ruvo -l /licenses -s /status-$locale \
    >"$work/inside" 2>&1 || rc=$?
  [ "$rc" -eq 9 ] || fail "$locale: the dialog ended with $rc"
  [ -f "$root/status-$locale/license/status.dat" ] ||
    fail "$locale: no acceptance recorded"
  ls "$root"/tmp/ruvodoc_*_*.text >/dev/null 2>&1 ||
    fail "$locale: no print file handed to lp"
  rm -f "$root"/tmp/ruvodoc_*
  # Outside the root, with the same licence set: the same screens. Its lp
  # takes away the print file it is given, and only that one: other runs
  # of ruvo may be printing in this /tmp at the same time.
  mkdir -p "$work/outside/bin"
  printf '#!/bin/sh\nfor f; do :; done\nrm -f "$f"\nexit 0\n' \
    >"$work/outside/bin/lp"
  chmod 755 "$work/outside/bin/lp"
  printf '3\n1\n' | env -i PATH="$work/outside/bin" LANG=$locale.UTF-8 \
    "$root/ruvo" -l "$root/licenses" -s "$work/outside/status-$locale" \
    2>&1 | sed 's/ruvodoc_[0-9]*_/ruvodoc_PID_/' >"$work/outside/out"
  sed -i 's/ruvodoc_[0-9]*_/ruvodoc_PID_/' "$work/inside"
  if ! diff "$work/outside/out" "$work/inside" >"$work/diff"; then
    fail "$locale: the dialog in the empty root differs from outside it:"
    head -n 10 "$work/diff" >&2
  fi
done

# A pseudo-terminal of 24 rows and 80 columns: the first screen, then the
# acceptance.
rc=0
printf '1\n' | env -i PATH=/bin LANG=ja_JP.UTF-8 "$(command -v script)" -qec \
  "stty rows 24 cols 80 2>/dev/null; exec ${enter[*]@Q} $root /ruvo -l /licenses -s /status-pty -dimout /dim" \
  /dev/null >"$work/pty" 2>&1 || rc=$?
[ "$rc" -eq 9 ] || fail "the run on a terminal ended with $rc"
[ "$(cat "$root/dim" 2>/dev/null)" = "24 80" ] ||
  fail "the run on a terminal measured $(cat "$root/dim" 2>/dev/null), not 24 80"
[ -f "$root/status-pty/license/status.dat" ] ||
  fail "the run on a terminal recorded no acceptance"
# A print where the root has no print command, then no shell either: the
# dialog shows the printer error message and goes on, and standard error
# says why in one line.
rm "$root/bin/lp"
for bare in "no print command" "no shell"; do
  if [ "$bare" = "no shell" ]; then
    rm "$root/bin/sh"
    expected="ruvo: cannot print: /bin/sh cannot be run: No such file or directory"
  else
    expected="ruvo: cannot print: neither lp nor lpr was found"
  fi
  rc=0
  printf '3\n1\n' | env -i PATH=/bin LANG=C.UTF-8 \
    "${enter[@]}" "$root" /ruvo -l /licenses -s "/status-${bare// /-}" \
    >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" -eq 9 ] || fail "a print with $bare: the dialog ended with $rc"
  [ "$(cat "$work/err")" = "$expected" ] ||
    fail "a print with $bare says \"$(cat "$work/err")\", not \"$expected\""
  grep -q 'A printer error occurred' "$work/out" ||
    fail "a print with $bare shows no printer error message"
done
finish "ruvo runs in an empty root: -t 5, the dialog in three languages with a print, a terminal, a print that fails"
