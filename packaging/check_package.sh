#!/usr/bin/env bash
# Builds the two packages with CPack in one format, checks their metadata,
# relations and contents, and runs the programs from what they install.
#   check_package.sh deb|rpm CPACK BUILD_DIR VERSION RUVO_PACKAGE
#                    QZCHECK_PACKAGE LIBEXECDIR MANDIR DOCROOT QZRAPI_DIR
#                    [QZRAPI_DEBIAN_PACKAGE]
# The directories are the GNUInstallDirs ones relative to /usr, where the
# packages install; DOCROOT holds one documentation directory per package.
# QZRAPI_DIR holds the build's stand-in libqzrapi.so, which stands in for
# the scheduler's library when the packaged qzcheck.cgi is run.
#
# deb: metadata, Depends, lintian (no error, no warning but the UTF-16
#      samples' encoding), installed with dpkg into a scratch root that
#      knows the system's packages, where quazel-qzcheck must wait for the
#      package of libqzrapi; then removed again.
# rpm: rpm -qip, the requirements computed from the binaries, owned
#      directories and modes; unpacked with rpm2cpio.
# shellcheck source=testing/check_prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"
format=$1 cpack=$2 build=$3 version=$4 ruvo_package=$5 qzcheck_package=$6
libexecdir=$7 mandir=$8 docroot=$9 qzrapi_dir=${10} qzrapi_package=${11:-}
need man man-db
case $format in
  deb) need dpkg-deb dpkg; need dpkg-shlibdeps dpkg-dev; need lintian lintian ;;
  rpm) need rpmbuild rpm; need rpm2cpio rpm2cpio; need cpio cpio ;;
  *) echo "FAIL: unknown package format $format" >&2; exit 1 ;;
esac

# --- Build -----------------------------------------------------------------------
generator=$(tr '[:lower:]' '[:upper:]' <<<"$format")
if ! (cd "$work" && "$cpack" -G "$generator" \
        --config "$build/CPackConfig.cmake" -B "$work/out") \
        >"$work/cpack.log" 2>&1; then
  echo "FAIL: cpack -G $generator failed:" >&2
  cat "$work/cpack.log" >&2
  exit 1
fi
if [ "$format" = deb ]; then
  arch=$(dpkg --print-architecture)
  file_of() { echo "$work/out/${1}_${version}_${arch}.deb"; }
else
  file_of() { echo "$work/out/${1}-${version}-1.$(uname -m).rpm"; }
fi
for package in "$ruvo_package" "$qzcheck_package"; do
  if [ ! -f "$(file_of "$package")" ]; then
    echo "FAIL: no $(basename "$(file_of "$package")"); cpack made:" \
      "$(ls "$work/out")" >&2
    exit 1
  fi
done
ruvo_file=$(file_of "$ruvo_package")
qzcheck_file=$(file_of "$qzcheck_package")

# --- What each package holds -------------------------------------------------------
# The regular files of a package, relative to the root, sorted.
expected_files() {
  if [ "$1" = "$ruvo_package" ]; then
    printf '%s\n' usr/bin/ruvo "usr/$mandir/man1/ruvo.1.gz"
    local sample
    for sample in "$build"/examples/licenses/*; do
      echo "usr/$docroot/$ruvo_package/examples/licenses/$(basename "$sample")"
    done
  else
    printf '%s\n' "usr/$libexecdir/quazel/qzcheck.cgi" \
      "usr/$mandir/man8/qzcheck.cgi.8.gz"
  fi
  printf '%s\n' "usr/$docroot/$1/copyright" "usr/$docroot/$1/changelog.gz"
}

# check_contents ROOT PACKAGE: ROOT holds the unpacked PACKAGE and nothing
# else; its pages render, its changelog names this version, the sample set
# is the one the build made.
check_contents() {
  local root=$1 package=$2 actual expected page err
  actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
  expected=$(expected_files "$package" | sort)
  [ "$actual" = "$expected" ] ||
    fail "$package holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"
  for page in "$root/usr/$mandir"/man*/*; do
    [ -f "$page" ] || continue
    err=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
    [ -z "$err" ] || fail "man -l warns about $page in $package:"$'\n'"$err"
  done
  local doc=$root/usr/$docroot/$package
  local top
  top=$(zcat "$doc/changelog.gz" 2>/dev/null | head -n 1)
  [[ $top == *" ($version) "* ]] ||
    fail "the changelog of $package does not begin with $version: \"$top\""
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$doc/copyright" 2>/dev/null ||
    fail "$package has no machine-readable copyright file"
  if [ "$package" = "$ruvo_package" ]; then
    diff -r "$build/examples/licenses" "$doc/examples/licenses" >/dev/null ||
      fail "the packaged sample set differs from the built one"
  fi
}

# The libraries a program names, one per line.
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

# --- Running what a package installed -------------------------------------------
run() {
  env -i PATH=/usr/bin:/bin HOME="$work" LANG=C.UTF-8 "$@" </dev/null
}

# check_ruvo RUVO SAMPLES: the version options and a recorded acceptance.
check_ruvo() {
  local ruvo=$1 samples=$2 out code
  out=$(run "$ruvo" -version)
  code=$?
  [ "$out" = $'v1.2-0\nExited with: 17' ] && [ $code -eq 17 ] ||
    fail "ruvo -version gave status $code and \"$out\""
  out=$(run "$ruvo" --version)
  code=$?
  [ "$out" = v1.2-0 ] && [ $code -eq 0 ] ||
    fail "ruvo --version gave status $code and \"$out\""
  # The package's version is the number of the tool's own version string.
  [ "$(sed -E 's/^v([0-9]+)\.([0-9]+)-([0-9]+)$/\1.\2.\3/' <<<"$out")" = \
    "$version" ] || fail "ruvo says $out, the package is $version"

  local status_dir=$work/status-$format
  rm -rf "$status_dir"
  out=$(run "$ruvo" -l "$samples" -s "$status_dir" -t 5)
  code=$?
  [ $code -eq 9 ] && [ -z "$out" ] ||
    fail "ruvo -t 5 on the packaged sample set gave status $code and \"$out\""
  local record=$status_dir/license copy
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
}

# check_qzcheck QZCHECK LIBRARY_DIR: without libqzrapi the loader refuses
# the program; with the library it judges and complains.
check_qzcheck() {
  local qzcheck=$1 library_dir=$2 out code
  run "$qzcheck" max_starters=4 >/dev/null 2>&1
  code=$?
  [ $code -eq 127 ] ||
    fail "qzcheck.cgi without libqzrapi gave status $code, not the loader's 127"
  run env LD_LIBRARY_PATH="$library_dir" "$qzcheck" max_starters=4 \
    >/dev/null 2>&1
  code=$?
  [ $code -eq 0 ] || fail "qzcheck.cgi max_starters=4 gave status $code"
  out=$(run env LD_LIBRARY_PATH="$library_dir" "$qzcheck")
  code=$?
  [ $code -eq 255 ] &&
    [ "$out" = "This binary should only be invoked from a Quazel process. " ] ||
    fail "qzcheck.cgi without arguments gave status $code and \"$out\""
}

# --- Debian ----------------------------------------------------------------------------
# A scratch root whose dpkg database knows the packages of this system, so
# that dependencies are judged as on this system and nothing here changes.
make_dpkg_root() {
  local root=$1 package
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
  : >"$root/var/lib/dpkg/available"
  dpkg-query -W -f='${binary:Package}\n' | while read -r package; do
    : >"$root/var/lib/dpkg/info/$package.list"
  done
}

# A package named QZRAPI_DEBIAN_PACKAGE that installs the stand-in library,
# as the scheduler's package would install the real one.
make_qzrapi_package() {
  local tree=$work/qzrapi-package
  mkdir -p "$tree/DEBIAN" "$tree/usr/lib"
  cp "$qzrapi_dir/libqzrapi.so" "$tree/usr/lib/"
  cat >"$tree/DEBIAN/control" <<EOF
Package: $qzrapi_package
Version: 0.0-test
Architecture: $arch
Maintainer: Quazel installer tools <quazel-tools@example.org>
Description: stand-in of the scheduler's API library for a test
EOF
  dpkg-deb --root-owner-group -b "$tree" "$work/qzrapi.deb" >/dev/null
}

check_debian() {
  local package deb field_value
  for package in "$ruvo_package" "$qzcheck_package"; do
    deb=$(file_of "$package")
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = "$package" ] ||
      fail "Package is \"$(field Package)\", not $package"
    [ "$(field Version)" = "$version" ] ||
      fail "$package: Version is \"$(field Version)\""
    [ "$(field Architecture)" = "$arch" ] ||
      fail "$package: Architecture is \"$(field Architecture)\", not $arch"
    for field_value in Maintainer Description Section; do
      [ -n "$(field $field_value)" ] || fail "$package: no $field_value"
    done
    dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I cannot read $package"
    local listing owners
    listing=$(dpkg-deb -c "$deb")
    owners=$(awk '$2 != "root/root"' <<<"$listing")
    [ -z "$owners" ] || fail "$package: entries not owned by root:"$'\n'"$owners"
    dpkg-deb -x "$deb" "$work/x-$package" ||
      { fail "dpkg-deb -x $package failed"; continue; }
    check_contents "$work/x-$package" "$package"
  done
  grep -Eq '^-rwxr-xr-x .* \./usr/bin/ruvo$' <<<"$(dpkg-deb -c "$ruvo_file")" ||
    fail "ruvo is not in $ruvo_package as an executable of mode 0755"
  grep -Eq "^-rwxr-xr-x .* \\./usr/$libexecdir/quazel/qzcheck\\.cgi\$" \
    <<<"$(dpkg-deb -c "$qzcheck_file")" ||
    fail "qzcheck.cgi is not in $qzcheck_package as an executable of mode 0755"

  # Relations: every library a program loads comes from a package that its
  # package depends on; libqzrapi is left to the scheduler's package.
  local program depends library path owner
  for package in "$ruvo_package" "$qzcheck_package"; do
    depends=$(dpkg-deb -f "$(file_of "$package")" Depends)
    if [ "$package" = "$ruvo_package" ]; then
      program=$work/x-$package/usr/bin/ruvo
      grep -Eq '(^|, )libicu[0-9]+( |,|$)' <<<"$depends" ||
        fail "$package: Depends names no ICU library: \"$depends\""
    else
      program=$work/x-$package/usr/$libexecdir/quazel/qzcheck.cgi
      sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" |
        grep -Fqx "$qzrapi_package" ||
        fail "$package: Depends lacks $qzrapi_package, the package of the scheduler's libqzrapi: \"$depends\""
    fi
    [ -f "$program" ] || continue
    for library in $(needed "$program"); do
      [ "$library" = libqzrapi.so ] && continue
      # The copy the loader takes, looked up by its directory's last part
      # so that /lib and /usr/lib both match and other architectures do not.
      path=$(ldd "$program" | sed -n "s|^\s*$library => \(/[^ ]*\).*|\1|p")
      owner=$(dpkg -S "*/$(basename "$(dirname "$path")")/$library" 2>/dev/null |
              head -n 1 | sed 's/[:,].*//')
      if [ -z "$owner" ]; then
        fail "no installed package owns $library, needed by $(basename "$program")"
      elif ! sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -Fqx "$owner"; then
        fail "$(basename "$program") needs $library from $owner, which Depends of $package lacks: \"$depends\""
      fi
    done
  done

  # lintian: no error at all, and no warning but the one that the UTF-16
  # sample files must give (they are UTF-16 by design).
  local report findings
  report=$(lintian --no-cfg "$ruvo_file" "$qzcheck_file" 2>&1)
  findings=$(grep -E '^[EW]: ' <<<"$report" | grep -Ev \
    "^W: $ruvo_package: national-encoding \[usr/$docroot/$ruvo_package/examples/licenses/[^]/]+\]$")
  [ -z "$findings" ] || fail "lintian:"$'\n'"$findings"

  # Installed with dpkg: quazel-ruvo's dependencies are all on this system;
  # quazel-qzcheck stays unconfigured until the package of libqzrapi is
  # there. Then both are removed without a trace.
  local root=$work/dpkg-root log=$work/dpkg.log
  make_dpkg_root "$root"
  dpkg --root="$root" -i "$ruvo_file" >"$log" 2>&1 ||
    fail "dpkg -i $ruvo_package failed:"$'\n'"$(cat "$log")"
  if dpkg --root="$root" -i "$qzcheck_file" >"$log" 2>&1; then
    fail "dpkg configured $qzcheck_package without $qzrapi_package"
  elif ! grep -q "depends on $qzrapi_package" "$log"; then
    fail "dpkg -i $qzcheck_package failed for another reason:"$'\n'"$(cat "$log")"
  fi
  make_qzrapi_package
  dpkg --root="$root" -i "$work/qzrapi.deb" >"$log" 2>&1 &&
    dpkg --root="$root" --configure -a >>"$log" 2>&1 ||
    fail "installing $qzrapi_package did not configure $qzcheck_package:"$'\n'"$(cat "$log")"
  for package in "$ruvo_package" "$qzcheck_package"; do
    [ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${db:Status-Abbrev}' \
          "$package" 2>/dev/null)" = "ii " ] ||
      fail "$package is not installed and configured in the scratch root"
  done
  check_ruvo "$root/usr/bin/ruvo" "$root/usr/$docroot/$ruvo_package/examples/licenses"
  check_qzcheck "$root/usr/$libexecdir/quazel/qzcheck.cgi" "$root/usr/lib"
  dpkg --root="$root" -P "$qzcheck_package" "$ruvo_package" >"$log" 2>&1 ||
    fail "dpkg -P failed:"$'\n'"$(cat "$log")"
  local left
  left=$(cd "$root" && find usr -mindepth 1 ! -type d ! -path usr/lib/libqzrapi.so)
  [ -z "$left" ] || fail "files left after dpkg -P:"$'\n'"$left"
}

# --- RPM -------------------------------------------------------------------------------
check_rpm() {
  local package rpm query requires library
  # Directories of the system's filesystem package: a package must not own
  # them (their modes would be this package's to set).
  local system_dirs="/usr /usr/bin /usr/lib /usr/lib64 /usr/libexec /usr/share
    /usr/share/doc /usr/share/man /usr/share/man/man1 /usr/share/man/man8"
  for package in "$ruvo_package" "$qzcheck_package"; do
    rpm=$(file_of "$package")
    query=$(rpm -qip "$rpm" 2>&1) || fail "rpm -qip cannot read $package"
    for field in "Name *: $package" "Version *: $version" "License *: ." \
        "Summary *: ." "Description *:"; do
      grep -Eq "^$field" <<<"$query" ||
        fail "rpm -qip $package shows no \"$field\":"$'\n'"$query"
    done

    local files owned dir
    files=$(rpm -qp --qf '[%{FILEMODES:perms} %{FILEUSERNAME} %{FILEGROUPNAME} %{FILENAMES}\n]' "$rpm")
    owned=$(awk '$2 != "root" || $3 != "root"' <<<"$files")
    [ -z "$owned" ] || fail "$package: files not owned by root:"$'\n'"$owned"
    for dir in $system_dirs; do
      grep -Eq "^d.* $dir$" <<<"$files" &&
        fail "$package owns the system directory $dir"
    done

    mkdir -p "$work/x-$package"
    (cd "$work/x-$package" && rpm2cpio "$rpm" | cpio -idm --quiet) ||
      { fail "rpm2cpio $package | cpio failed"; continue; }
    check_contents "$work/x-$package" "$package"

    # The requirements come from the binaries: every library a program
    # names, libqzrapi.so of the scheduler included.
    local program
    if [ "$package" = "$ruvo_package" ]; then
      program=usr/bin/ruvo
    else
      program=usr/$libexecdir/quazel/qzcheck.cgi
    fi
    grep -Eq "^-rwxr-xr-x root root /$program$" <<<"$files" ||
      fail "/$program is not in $package as an executable of mode 0755"
    requires=$(rpm -qp --requires "$rpm")
    [ -f "$work/x-$package/$program" ] || continue
    for library in $(needed "$work/x-$package/$program"); do
      grep -Fqx "$library()(64bit)" <<<"$requires" ||
        fail "$package does not require $library()(64bit):"$'\n'"$requires"
    done
  done
  grep -Fqx 'libqzrapi.so()(64bit)' <<<"$(rpm -qp --requires "$qzcheck_file")" ||
    fail "$qzcheck_package does not require the scheduler's libqzrapi.so"

  check_ruvo "$work/x-$ruvo_package/usr/bin/ruvo" \
    "$work/x-$ruvo_package/usr/$docroot/$ruvo_package/examples/licenses"
  check_qzcheck "$work/x-$qzcheck_package/usr/$libexecdir/quazel/qzcheck.cgi" \
    "$qzrapi_dir"
}

if [ "$format" = deb ]; then
  check_debian
else
  check_rpm
fi

finish "$format: $(basename "$ruvo_file") and $(basename "$qzcheck_file") are complete and run"
