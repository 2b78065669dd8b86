#!/usr/bin/env bash
# Checks that ruvo links ICU's common library and its data alone:
#   check_icu_linkage.sh RUVO [ARCHIVE...]
# A dynamic ruvo needs, and loads, neither libicuio nor libicui18n; a static
# one defines none of the symbols that the ARCHIVEs (ICU's libicui18n.a and
# libicuio.a) define, so no object of theirs is linked in.
source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"

ruvo=$1
shift
need readelf binutils
need nm binutils

if readelf -d "$ruvo" | grep -q NEEDED; then
  needed=$(readelf -d "$ruvo" | grep NEEDED)
  if grep -E 'libicu(io|i18n)' <<<"$needed" >&2; then
    fail "$ruvo names ICU's I/O or i18n library"
  fi
  grep -q 'libicuuc' <<<"$needed" || fail "$ruvo does not name libicuuc"
  # Nor does a library it needs bring them in.
  loaded=$(ldd "$ruvo")
  if grep -E 'libicu(io|i18n)' <<<"$loaded" >&2; then
    fail "running $ruvo loads ICU's I/O or i18n library"
  fi
  finish "$ruvo loads ICU's common library and its data alone"
fi

# Only strong definitions: an inline function of ICU's headers may be
# defined weakly in every archive that uses it.
nm --defined-only "$ruvo" | awk '{ print $NF }' | sort -u >"$work/ruvo"
for archive in "$@"; do
  nm --defined-only --extern-only "$archive" 2>/dev/null |
    awk 'NF == 3 && $2 ~ /^[TDRB]$/ { print $3 }' | sort -u >"$work/archive"
  [ -s "$work/archive" ] || fail "no symbols in $archive"
  comm -12 "$work/ruvo" "$work/archive" >"$work/both"
  if [ -s "$work/both" ]; then
    fail "$ruvo holds $(wc -l <"$work/both") symbols of $archive, such as:"
    head -n 5 "$work/both" >&2
  fi
done
[ "$(wc -l <"$work/ruvo")" -gt 100 ] || fail "$ruvo has no symbols to check"
finish "$ruvo holds nothing of $# archive(s) of ICU beyond its common library"
