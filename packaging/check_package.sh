#!/usr/bin/env bash
# Builds the Debian package with CPack, checks its metadata and contents,
# extracts it and runs the programs from the extracted tree.
#   check_package.sh CPACK BUILD_DIR NAME VERSION LIBEXECDIR MANDIR DOCDIR
# The directories are the GNUInstallDirs ones, relative to /usr, where the
# package installs.
set -uo pipefail
cpack=$1 build=$2 name=$3 version=$4 libexecdir=$5 mandir=$6 docdir=$7
export LC_ALL=C.UTF-8
unset RUVO_DEBUG COLUMNS LINES DESTDIR
export MAN_DISABLE_SECCOMP=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
need() {
  command -v "$1" >/dev/null ||
    { echo "FAIL: $1 is missing; install $2 (scripts/setup does)" >&2; exit 1; }
}
need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need man man-db

# --- Build -----------------------------------------------------------------------
if ! (cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" \
        -B "$work/out") >"$work/cpack.log" 2>&1; then
  echo "FAIL: cpack -G DEB failed:" >&2
  cat "$work/cpack.log" >&2
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/out/${name}_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
  echo "FAIL: no $(basename "$deb"); cpack made: $(ls "$work/out")" >&2
  exit 1
fi

# --- Metadata ----------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "$name" ] || fail "Package is \"$(field Package)\""
[ "$(field Version)" = "$version" ] || fail "Version is \"$(field Version)\""
[ "$(field Architecture)" = "$arch" ] ||
  fail "Architecture is \"$(field Architecture)\", not $arch"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
grep -Eq '(^|, )libicu[0-9]+( |,|$)' <<<"$depends" ||
  fail "Depends names no ICU library: \"$depends\""
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I cannot read the package"

# --- Contents ------------------------------------------------------------------------
listing=$(dpkg-deb -c "$deb")
owners=$(awk '$2 != "root/root"' <<<"$listing")
[ -z "$owners" ] || fail "entries not owned by root:"$'\n'"$owners"
for entry in ./usr/bin/ruvo "./usr/$libexecdir/quazel/qzcheck.cgi"; do
  grep -Eq "^-rwxr-xr-x .* $entry$" <<<"$listing" ||
    fail "$entry is not in the package as an executable of mode 0755"
done

root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x failed" >&2; exit 1; }
ruvo=$root/usr/bin/ruvo
samples=$root/usr/$docdir/examples/licenses

for page in man1/ruvo.1 man8/qzcheck.cgi.8; do
  file=$(ls "$root/usr/$mandir/$page"* 2>/dev/null | head -n 1)
  if [ -z "$file" ]; then
    fail "no manual page $mandir/$page in the package"
    continue
  fi
  err=$(MANWIDTH=80 man --warnings=w -l "$file" 2>&1 >/dev/null)
  [ -z "$err" ] || fail "man -l warns about the packaged $page:"$'\n'"$err"
done

# Every library the programs load comes from a package the package depends
# on; only the scheduler's libqzrapi is left to the scheduler.
for program in "$ruvo" "$root/usr/$libexecdir/quazel/qzcheck.cgi"; do
  [ -f "$program" ] || continue
  for library in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    [ "$library" = libqzrapi.so ] && continue
    # The copy the loader takes, looked up by its directory's last part so
    # that /lib and /usr/lib both match and other architectures do not.
    path=$(ldd "$program" | sed -n "s|^\s*$library => \(/[^ ]*\).*|\1|p")
    owner=$(dpkg -S "*/$(basename "$(dirname "$path")")/$library" 2>/dev/null |
            head -n 1 | sed 's/[:,].*//')
    if [ -z "$owner" ]; then
      fail "no installed package owns $library, needed by $(basename "$program")"
    elif ! sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -Fqx "$owner"; then
      fail "$(basename "$program") needs $library from $owner, which Depends lacks: \"$depends\""
    fi
  done
done

# --- The extracted ruvo ----------------------------------------------------------------
run() {
  env -i PATH=/usr/bin:/bin HOME="$work" LANG=C.UTF-8 "$@" </dev/null
}

out=$(run "$ruvo" -version)
code=$?
expected=$'v1.2-0\nExited with: 17'
[ "$out" = "$expected" ] && [ $code -eq 17 ] ||
  fail "ruvo -version gave status $code and \"$out\""
# The package's version is the number of the tool's own version string.
tool=$(head -n 1 <<<"$out" | sed -E 's/^v([0-9]+)\.([0-9]+)-([0-9]+)$/\1.\2.\3/')
[ "$tool" = "$(field Version)" ] ||
  fail "ruvo says $(head -n 1 <<<"$out"), the package is $(field Version)"

status_dir=$work/status
out=$(run "$ruvo" -l "$samples" -s "$status_dir" -t 5)
code=$?
[ $code -eq 9 ] && [ -z "$out" ] ||
  fail "ruvo -t 5 on the packaged sample set gave status $code and \"$out\""
record=$status_dir/license
if [ -f "$record/status.dat" ]; then
  [ "$(sed -n 2p "$record/status.dat")" = "Status=9" ] &&
    [ "$(head -c 1 "$record/status.dat")" = "#" ] ||
    fail "status.dat is not a record of acceptance: $(cat "$record/status.dat")"
else
  fail "ruvo -t 5 wrote no $record/status.dat"
fi
for copy in Czech German Greek English Spanish French Indonesian Italian \
    Japanese Korean Lithuanian Polish Portuguese Russian Slovenian Turkish \
    Chinese Chinese_TW non_venroth_license notices; do
  [ -s "$record/$copy.txt" ] || fail "ruvo -t 5 wrote no $copy.txt"
done

[ "$failures" -eq 0 ] || exit 1
echo "package: $(basename "$deb") is complete and runs"
