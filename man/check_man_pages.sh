#!/usr/bin/env bash
# Checks of the manual pages, one per CTest test:
#   check_man_pages.sh render PAGE...
#       groff with every warning on and man -l both format PAGE silently,
#       and no rendered line is wider than the 80 columns it is read in.
#   check_man_pages.sh options RUVO PAGE
#       ruvo(1) has an entry for every option of the usage text and for the
#       three options that the usage leaves out.
#   check_man_pages.sh exit-codes RESULT_CODES_HEADER PAGE
#       ruvo(1) describes exactly the exit codes that ruvo returns.
#   check_man_pages.sh complaint QZCHECK PAGE
#       qzcheck.cgi(8) quotes the line that the program prints when it is
#       started the wrong way.
#   check_man_pages.sh version VERSION PAGE...
#       the pages' title lines name the project's version.
# shellcheck source=testing/check_prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"
scratch=$work/stderr

# The page as a reader sees it, at the given width.
render() {
  MANWIDTH=$2 man --warnings=w -l "$1"
}

# The lines of one section of a rendered page, without its heading.
section() {
  awk -v name="$2" '
    /^[A-Z]/ { inside = ($0 == name); next }
    inside' <<<"$1"
}

check_render() {
  local page out err
  command -v groff >/dev/null || { fail "groff is missing (groff-base)"; return; }
  command -v man >/dev/null || { fail "man is missing (man-db)"; return; }
  for page in "$@"; do
    err=$(groff -ww -z -man "$page" 2>&1)
    [ -z "$err" ] || fail "groff warns about $page:"$'\n'"$err"
    out=$(render "$page" 80 2>"$scratch")
    err=$(cat "$scratch")
    [ -z "$err" ] || fail "man -l warns about $page:"$'\n'"$err"
    grep -q '^NAME$' <<<"$out" || fail "man -l shows no NAME section of $page"
    local wide
    wide=$(grep -E '^.{81,}' <<<"$out")
    [ -z "$wide" ] || fail "$page has lines wider than 80 columns:"$'\n'"$wide"
  done
}

check_options() {
  local ruvo=$1 page=$2 usage options option rendered
  # The usage text is a diagnostic: RUVO_DEBUG set to nothing puts it on
  # standard error, and a run without arguments fails into it.
  usage=$(env RUVO_DEBUG= "$ruvo" 2>&1 >/dev/null </dev/null)
  options=$(sed -n 's/^DEBUG:   \(-[A-Za-z_]*\) .*/\1/p' <<<"$usage")
  [ "$(wc -l <<<"$options")" -ge 9 ] ||
    fail "could not read the options from ruvo's usage text:"$'\n'"$usage"
  rendered=$(section "$(render "$page" 200)" OPTIONS)
  for option in $options -debugBreakText -cmdlog -dimout; do
    grep -Eq "^ {7}$option( |$)" <<<"$rendered" ||
      fail "$page has no entry for $option in OPTIONS"
  done
}

check_exit_codes() {
  local header=$1 page=$2 expected documented
  # Every result code but the internal one that never leaves main, and
  # the statuses of a check.
  expected=$(grep -E '^\s*(result|check)[A-Za-z]* = [0-9]+,' "$header" |
             grep -v 'never an exit status' |
             sed -E 's/.*= ([0-9]+),.*/\1/' | sort -n)
  [ -n "$expected" ] || { fail "no result codes found in $header"; return; }
  documented=$(section "$(render "$page" 200)" "EXIT STATUS" |
               sed -nE 's/^ {7}([0-9]+) .*/\1/p' | sort -n)
  [ "$expected" = "$documented" ] ||
    fail "$page documents the exit codes $(echo $documented), ruvo returns $(echo $expected)"
}

check_complaint() {
  local qzcheck=$1 page=$2 complaint
  complaint=$("$qzcheck" 2>/dev/null)
  [ -n "$complaint" ] || { fail "$qzcheck printed no complaint"; return; }
  # The rendered page drops the trailing blank, so it is compared in the
  # source, where it is escaped.
  grep -Fqx "${complaint% }\\ " "$page" ||
    fail "$page does not quote the complaint \"$complaint\""
}

check_version() {
  local version=$1 page
  shift
  for page in "$@"; do
    grep -q "^\.TH .* \"Quazel $version\" " "$page" ||
      fail "the title line of $page does not name Quazel $version"
  done
}

check=$1
shift
case $check in
  render) check_render "$@" ;;
  options) check_options "$@" ;;
  exit-codes) check_exit_codes "$@" ;;
  complaint) check_complaint "$@" ;;
  version) check_version "$@" ;;
  *) fail "unknown check $check" ;;
esac
finish "$check: the manual pages pass"
