#!/usr/bin/env bash
# Installs the build tree twice, with --prefix and with DESTDIR, and checks
# that every file lands where the system expects it and nothing else is
# installed; then installs each component (the package it goes to) alone.
#   check_install.sh CMAKE BUILD_DIR PREFIX BINDIR LIBEXECDIR MANDIR DOCDIR
#                    QZCHECK_DOCDIR
# PREFIX is the configured CMAKE_INSTALL_PREFIX; the other directories are
# the GNUInstallDirs ones, relative to it. DOCDIR is ruvo's documentation
# directory, QZCHECK_DOCDIR that of qzcheck.cgi.
# shellcheck source=testing/check_prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"
cmake=$1 build=$2 prefix=$3 bindir=$4 libexecdir=$5 mandir=$6 docdir=$7
qzcheck_docdir=$8

# The files an install must put under ROOT (the prefix as installed), and
# no others: the two programs, the two pages, the sample licence set, and
# the copyright and changelog of each package.
check_tree() {
  local root=$1 what=$2 file
  [ -x "$root/$bindir/ruvo" ] || fail "$what: no executable $bindir/ruvo"
  [ -x "$root/$libexecdir/quazel/qzcheck.cgi" ] ||
    fail "$what: no executable $libexecdir/quazel/qzcheck.cgi"
  for file in man1/ruvo.1 man8/qzcheck.cgi.8; do
    [ -f "$root/$mandir/$file.gz" ] || [ -f "$root/$mandir/$file" ] ||
      fail "$what: no manual page $mandir/$file"
  done
  for file in "$docdir/copyright" "$docdir/changelog.gz" \
      "$qzcheck_docdir/copyright" "$qzcheck_docdir/changelog.gz"; do
    [ -s "$root/$file" ] || fail "$what: no $file"
  done

  # The sample set is the one the build made, file for file.
  local samples=$root/$docdir/examples/licenses
  if [ -d "$samples" ]; then
    diff -r "$build/examples/licenses" "$samples" >/dev/null ||
      fail "$what: $docdir/examples/licenses differs from the built sample set"
  else
    fail "$what: no sample licence set in $docdir/examples/licenses"
  fi

  local unexpected
  unexpected=$(cd "$root" && find . -type f | sed 's|^\./||' | grep -Ev \
    "^($bindir/ruvo|$libexecdir/quazel/qzcheck\.cgi|$mandir/man1/ruvo\.1(\.gz)?|$mandir/man8/qzcheck\.cgi\.8(\.gz)?|$docdir/examples/licenses/[^/]+|($docdir|$qzcheck_docdir)/(copyright|changelog\.gz))$")
  [ -z "$unexpected" ] ||
    fail "$what: files installed that belong to no part of the package:"$'\n'"$unexpected"

  # Installed programs must not lean on the build tree.
  local program runpath
  for program in "$root/$bindir/ruvo" "$root/$libexecdir/quazel/qzcheck.cgi"; do
    [ -f "$program" ] || continue
    runpath=$(readelf -d "$program" 2>/dev/null | grep -E 'R(UN)?PATH' || true)
    case $runpath in
      *"$build"*) fail "$what: $program keeps the build tree in $runpath" ;;
    esac
  done
}

# --- cmake --install with --prefix -------------------------------------------
target=$work/prefix
if "$cmake" --install "$build" --prefix "$target" >"$work/log" 2>&1; then
  check_tree "$target" "--prefix"
  version=$(env -i PATH=/usr/bin:/bin LANG=C.UTF-8 \
            "$target/$bindir/ruvo" -version </dev/null | head -n 1)
  [ "$version" = "v1.2-0" ] ||
    fail "--prefix: installed ruvo -version says \"$version\""
  for page in "$target/$mandir/man1/ruvo.1"* "$target/$mandir/man8/qzcheck.cgi.8"*; do
    [ -f "$page" ] || continue
    err=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null)
    [ -z "$err" ] || fail "--prefix: man -l warns about $page:"$'\n'"$err"
  done
else
  fail "cmake --install --prefix failed:"$'\n'"$(cat "$work/log")"
fi

# --- DESTDIR -------------------------------------------------------------------
stage=$work/destdir
if DESTDIR=$stage "$cmake" --install "$build" >"$work/log" 2>&1; then
  check_tree "$stage$prefix" "DESTDIR"
  outside=$(cd "$stage" && find . -type f | sed 's|^\.||' | grep -v "^$prefix/")
  [ -z "$outside" ] ||
    fail "DESTDIR: files outside the prefix $prefix:"$'\n'"$outside"
  # Everything the install reports (without DESTDIR) is in the staging
  # directory.
  while read -r installed; do
    [ -e "$stage$installed" ] ||
      fail "DESTDIR: $installed was installed, but not under $stage"
  done <"$build/install_manifest.txt"
else
  fail "DESTDIR=... cmake --install failed:"$'\n'"$(cat "$work/log")"
fi

# --- One component at a time -----------------------------------------------------
# Each package is made from one component; a file of no component, or of
# the wrong one, would be missing from the packages or in the wrong one.
# list_component NAME: the files that component installs, sorted.
list_component() {
  local target=$work/component-$1
  "$cmake" --install "$build" --prefix "$target" --component "$1" \
    >"$work/log" 2>&1 || fail "cmake --install --component $1 failed"
  [ -d "$target" ] || return 0
  (cd "$target" && find . -type f | sed 's|^\./||' | sort)
}
ruvo_files=$(list_component ruvo)
qzcheck_files=$(list_component qzcheck)
expected_ruvo=$( (printf '%s\n' "$bindir/ruvo" "$mandir/man1/ruvo.1.gz" \
  "$docdir/copyright" "$docdir/changelog.gz"
  for sample in "$build"/examples/licenses/*; do
    echo "$docdir/examples/licenses/$(basename "$sample")"
  done) | sort)
expected_qzcheck=$(printf '%s\n' "$libexecdir/quazel/qzcheck.cgi" \
  "$mandir/man8/qzcheck.cgi.8.gz" "$qzcheck_docdir/copyright" \
  "$qzcheck_docdir/changelog.gz" | sort)
[ "$ruvo_files" = "$expected_ruvo" ] ||
  fail "component ruvo installs:"$'\n'"$ruvo_files"$'\n'"expected:"$'\n'"$expected_ruvo"
[ "$qzcheck_files" = "$expected_qzcheck" ] ||
  fail "component qzcheck installs:"$'\n'"$qzcheck_files"$'\n'"expected:"$'\n'"$expected_qzcheck"
unassigned=$(list_component Unspecified)
[ -z "$unassigned" ] ||
  fail "files of no component, left out of both packages:"$'\n'"$unassigned"

finish "install: --prefix and DESTDIR trees are complete; each component is its package"
