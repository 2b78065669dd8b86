# shellcheck shell=bash
# The examples of a manual page as a reader sees them, taken from the
# page's source: each follows a comment `.\" example: NAME` and stands
# between .EX and .EE. Sourced by the checks that run them.

# The text a reader sees for roff source lines; an escape not known here
# is an error, so that nothing is run that the page does not show.
unroff() {
  local text
  text=$(sed -e 's/\\e/\x01/g' -e 's/\\-/-/g' -e 's/\\&//g' \
             -e "s/\\\\(aq/'/g" -e 's/\\(dq/"/g' -e 's/\\f[BIRP]//g' \
             -e 's/\\ / /g' -e 's/\\%//g')
  if grep -q '\\' <<<"$text"; then
    echo "FAIL: unknown roff escape in an example:" >&2
    grep '\\' <<<"$text" >&2
    return 1
  fi
  tr '\001' '\\' <<<"$text"
}

# The names of the examples of PAGE, in its order.
example_names() {
  sed -n 's/^\.\\" example: \([a-z-]*\)$/\1/p' "$1"
}

# The source lines of example NAME of PAGE, between .EX and .EE.
example_source() {
  awk -v name="$2" '
    $0 == ".\\\" example: " name { found = 1; next }
    found && $0 == ".EX" { inside = 1; next }
    inside && $0 == ".EE" { exit }
    inside { print }' "$1"
}
