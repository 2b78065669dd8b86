#!/usr/bin/env bash
# Makes the installation medium's archive of a static build and checks it:
#   check_medium_archive.sh CPACK BUILD_DIR NAME README RUVO_PAGE
# The archive NAME.tar.gz holds NAME/ with exactly the static program
# (stripped, mode 0755), its manual page, the sample licence set and the
# README; the installer example of the README and of ruvo(1) (the same
# text in both) runs under sh -e from the unpacked archive through its
# accept, decline, end-of-input, missing-licence and usage branches.
source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"

cpack=$1 build=$2 name=$3 readme=$4 page=$5
archive=$build/$name.tar.gz
need tar

rm -f "$archive"
(cd "$build" && "$cpack" -G TGZ >"$work/cpack.log" 2>&1) ||
  { fail "cpack -G TGZ failed:"; cat "$work/cpack.log" >&2; exit 1; }
[ -f "$archive" ] || { fail "cpack wrote no $archive"; exit 1; }

# --- The files ------------------------------------------------------------------
tar -tzf "$archive" | grep -v '/$' | sort >"$work/listed"
{
  echo "$name/README"
  echo "$name/bin/ruvo"
  for file in "$build"/examples/licenses/*; do
    echo "$name/licenses/$(basename "$file")"
  done
  echo "$name/share/man/man1/ruvo.1"
} | sort >"$work/expected"
diff "$work/expected" "$work/listed" >"$work/diff" ||
  fail "the archive does not hold exactly the medium's files:"$'\n'"$(cat "$work/diff")"
mkdir "$work/unpacked"
tar -xzf "$archive" -C "$work/unpacked"
media=$work/unpacked/$name
[ "$(stat -c %a "$media/bin/ruvo")" = 755 ] || fail "bin/ruvo is not mode 0755"
file -b "$media/bin/ruvo" | grep -q 'statically linked.*, stripped' ||
  fail "bin/ruvo is not a stripped static program: $(file -b "$media/bin/ruvo")"
cmp -s "$media/share/man/man1/ruvo.1" "$page" || fail "the manual page differs"

# --- The installer example --------------------------------------------------------
awk '/^<!-- medium example: installer -->$/ { found = 1; next }
     found && /^```sh$/ { inside = 1; next }
     inside && /^```$/ { exit }
     inside { print }' "$readme" >"$work/readme-example"
awk '$0 == ".\\\" medium example: installer" { found = 1; next }
     found && $0 == ".EX" { inside = 1; next }
     inside && $0 == ".EE" { exit }
     inside { print }' "$page" >"$work/page-source"
# The roff escapes of the example: \- a minus, \e a backslash.
sed -e 's/\\-/-/g' -e 's/\\e/\\/g' "$work/page-source" >"$work/page-example"
[ -s "$work/readme-example" ] || fail "the README has no medium example"
cmp -s "$work/readme-example" "$work/page-example" ||
  fail "the medium example of the README and of ruvo(1) differ:"$'\n'"$(diff "$work/readme-example" "$work/page-example")"
sed -e 's/\\[-e]//g' "$work/page-source" | grep -q '\\' &&
  fail "an unknown roff escape in the example"
cp "$work/readme-example" "$media/install.sh"

# installer CASE INPUT STATUS REGEX [TARGET]: runs install.sh under sh -e
# on a terminal of its own (setsid, script), where INPUT is typed: the
# installer gives ruvo the terminal with </dev/tty.
need script util-linux
need setsid util-linux
installer() {
  local what=$1 input=$2 status=$3 says=$4 target=${5-$work/$1}
  local code=0 command
  command="sh -e $(printf '%q' "$media/install.sh")"
  [ -z "$target" ] || command+=" $(printf '%q' "$target")"
  printf "$input" | timeout 60 setsid -w env -i PATH=/usr/bin:/bin \
    LANG=C.UTF-8 COLUMNS=80 LINES=24 script -qec "$command" /dev/null \
    >"$work/out" 2>&1 || code=$?
  [ "$code" -eq "$status" ] ||
    fail "$what: status $code, expected $status:"$'\n'"$(tail -n 5 "$work/out")"
  grep -Eq -- "$says" "$work/out" ||
    fail "$what: the output does not say /$says/:"$'\n'"$(tail -n 5 "$work/out")"
}
installer accept '1\n' 0 "Installing into $work/accept"
[ -f "$work/accept/status/license/status.dat" ] || fail "accept: nothing recorded"
installer decline '2\n2\n' 1 \
  'Licence not accepted \(declined, or no answer could be read\)'
installer end-of-input '' 1 'ruvo: end of standard input'
grep -q 'Licence not accepted (declined, or no answer could be read)' \
  "$work/out" || fail "end-of-input: the installer does not say not accepted"
[ -e "$work/decline/status/license/status.dat" ] && fail "decline: recorded"
mv "$media/licenses" "$work/licenses-away"
installer missing-licences '' 2 'ruvo failed with status 11'
mv "$work/licenses-away" "$media/licenses"
installer usage '' 2 'usage: install.sh TARGET_DIRECTORY' ""
finish "the archive holds the medium, and its installer runs under sh -e"
