# shellcheck shell=bash
# The start that the shell checks run by CTest share, sourced first:
#   source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"
# A failing command in a pipe counts and an unset variable is an error; the
# locale is fixed and none of the variables that change ruvo's output or an
# install's destination comes from the caller; $work is a scratch directory
# removed at exit.
set -uo pipefail
export LC_ALL=C.UTF-8
unset RUVO_DEBUG COLUMNS LINES DESTDIR
# man-db's sandbox cannot start in some containers; the pages are ours.
export MAN_DISABLE_SECCOMP=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# fail MESSAGE...: reports a failed check and goes on with the next.
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# need TOOL [PACKAGE]: ends the script at once unless TOOL is on PATH.
need() {
  command -v "$1" >/dev/null && return
  if [ $# -gt 1 ]; then
    echo "FAIL: $1 is missing; install $2 (scripts/setup does)" >&2
  else
    echo "FAIL: $1 is missing (scripts/setup installs it)" >&2
  fi
  exit 1
}

# finish MESSAGE...: ends the script, with status 1 when a check failed,
# else printing MESSAGE.
finish() {
  [ "$failures" -eq 0 ] || exit 1
  echo "$*"
  exit 0
}
