#!/usr/bin/env bash
# The maintainer scripts of ruvo(1), taken from the page's source, as dpkg
# runs them: a package of the sample licence set with the page's postinst
# and postrm is installed under DEBIAN_FRONTEND=noninteractive on a
# terminal, accepted with QUAZEL_ACCEPT_LICENSE=yes, upgraded, removed and
# purged, and the record of the acceptance must go with the purge.
#   check_example_package.sh RUVO SAMPLE_DIR RUVO_PAGE
# The package is installed with dpkg into a scratch root; the scripts'
# paths are moved under that root and run without a chroot, with the built
# ruvo on PATH. dpkg needs root: run as another user the check is skipped
# (status 77).
# shellcheck source=testing/check_prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"
# shellcheck source=man/page_examples.sh
source "$(dirname "${BASH_SOURCE[0]}")/../man/page_examples.sh"
ruvo=$1 samples=$2 page=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: dpkg installs a package only as root"
  exit 77
fi
need dpkg dpkg
need dpkg-deb dpkg
for tool in script setsid timeout; do
  need "$tool"
done

package=quazel-licence-example
root=$work/root
recorded=$root/var/lib/quazel/status/license/status.dat

# --- The package -----------------------------------------------------------------------
tree=$work/tree
mkdir -p "$tree/DEBIAN" "$tree/usr/share/quazel/license" \
  "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
: >"$root/var/lib/dpkg/available"
cp "$samples"/* "$tree/usr/share/quazel/license/"
for script in postinst postrm; do
  example_source "$page" "$script" | unroff |
    sed "s#\\(^\\|[ \"=]\\)/\\(usr/share/quazel\\|var/lib/quazel\\)#\\1$root/\\2#g" \
      >"$tree/DEBIAN/$script" ||
    fail "no example $script in $page"
  [ -s "$tree/DEBIAN/$script" ] || fail "the example $script of $page is empty"
  chmod 0755 "$tree/DEBIAN/$script"
done
cat >"$tree/DEBIAN/control" <<END
Package: $package
Version: 1.0
Architecture: all
Maintainer: Quazel installer tools <quazel-tools@example.org>
Description: licence set of a product, with the maintainer scripts of ruvo(1)
END
dpkg-deb --root-owner-group -b "$tree" "$work/example.deb" >/dev/null ||
  { fail "dpkg-deb could not build the example package"; finish ""; }

# --- dpkg on a terminal ----------------------------------------------------------------
# dpkg VARIABLE=VALUE... -- ARGUMENT...: dpkg in the scratch root on a
# terminal of its own (script(1)), without a controlling terminal
# otherwise, its output in $work/log; the status is dpkg's, 124 when it
# hangs.
dpkg_on_terminal() {
  local variables=()
  while [ "$1" != -- ]; do
    variables+=("$1")
    shift
  done
  shift
  local command="dpkg --root=$root --force-script-chrootless --log=/dev/null"
  local arg
  for arg in "$@"; do
    command+=" $(printf '%q' "$arg")"
  done
  timeout 60 setsid -w env -i PATH="$(dirname "$ruvo"):/usr/sbin:/usr/bin:/sbin:/bin" \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 COLUMNS=80 LINES=24 "${variables[@]}" \
    script -qec "$command" /dev/null </dev/null >"$work/log" 2>&1
}

# state_is WANTED WHAT: dpkg's abbreviated state of the package (dpkg-query's
# db:Status-Abbrev, "ii " installed, "iF " half-configured, "rc " removed
# with its configuration, "" unknown to dpkg) must be WANTED after WHAT.
state_is() {
  local state
  state=$(dpkg-query --admindir="$root/var/lib/dpkg" -W \
    -f='${db:Status-Abbrev}' "$package" 2>/dev/null)
  [ "$state" = "$1" ] ||
    fail "$2: the package is \"$state\", not \"$1\":"$'\n'"$(tail -n 15 "$work/log")"
}

says() {
  grep -Eq -- "$1" "$work/log" ||
    fail "$2: dpkg's output does not say /$1/:"$'\n'"$(tail -n 15 "$work/log")"
}

lacks() {
  grep -Eq -- "$1" "$work/log" &&
    fail "$2: dpkg's output says /$1/:"$'\n'"$(grep -E -- "$1" "$work/log" | head -n 5)"
}

recorded() {
  [ -f "$recorded" ] || fail "$1: no record of the acceptance"
}

records_nothing() {
  [ ! -e "$recorded" ] || fail "$1: $recorded was written"
}

# --- The cases --------------------------------------------------------------------------
dialog='VENROTH PROGRAM LICENSE AGREEMENT'
refusal='not shown without a terminal or under DEBIAN_FRONTEND=noninteractive'

# An unattended install on a terminal: no dialog, the package left
# half-configured with the way to accept.
what="install under DEBIAN_FRONTEND=noninteractive"
code=0
dpkg_on_terminal DEBIAN_FRONTEND=noninteractive -- -i "$work/example.deb" ||
  code=$?
if [ $code -eq 0 ] || [ $code -eq 124 ]; then
  fail "$what: dpkg gave status $code:"$'\n'"$(tail -n 15 "$work/log")"
fi
says "$refusal" "$what"
says 'QUAZEL_ACCEPT_LICENSE=yes' "$what"
lacks "$dialog" "$what"
state_is "iF " "$what"
records_nothing "$what"

what="configure with QUAZEL_ACCEPT_LICENSE=yes"
dpkg_on_terminal DEBIAN_FRONTEND=noninteractive QUAZEL_ACCEPT_LICENSE=yes \
  -- --configure -a ||
  fail "$what: dpkg failed:"$'\n'"$(tail -n 15 "$work/log")"
state_is "ii " "$what"
recorded "$what"

what="upgrade under DEBIAN_FRONTEND=noninteractive, accepted on record"
dpkg_on_terminal DEBIAN_FRONTEND=noninteractive -- -i "$work/example.deb" ||
  fail "$what: dpkg failed:"$'\n'"$(tail -n 15 "$work/log")"
lacks "$dialog|$refusal" "$what"
state_is "ii " "$what"
recorded "$what"

what="remove"
dpkg_on_terminal -- -r "$package" ||
  fail "$what: dpkg failed:"$'\n'"$(tail -n 15 "$work/log")"
state_is "rc " "$what"
recorded "$what"

what="purge"
dpkg_on_terminal -- -P "$package" ||
  fail "$what: dpkg failed:"$'\n'"$(tail -n 15 "$work/log")"
state_is "" "$what"
[ ! -e "$root/var/lib/quazel" ] ||
  fail "$what: left $(cd "$root" && find var/lib/quazel)"

# After the purge nothing is accepted any more.
what="install again after the purge"
dpkg_on_terminal DEBIAN_FRONTEND=noninteractive -- -i "$work/example.deb" &&
  fail "$what: dpkg configured the package without an acceptance"
says "$refusal" "$what"
state_is "iF " "$what"
records_nothing "$what"
dpkg_on_terminal -- -P "$package" ||
  fail "purge of the half-configured package: dpkg failed:"$'\n'"$(tail -n 15 "$work/log")"
state_is "" "purge of the half-configured package"

finish "the page's postinst and postrm in a package: no dialog under DEBIAN_FRONTEND=noninteractive, the record gone with the purge"
