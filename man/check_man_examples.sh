#!/usr/bin/env bash
# Runs the examples of ruvo(1) and qzcheck.cgi(8) as a reader would copy
# them: every example of their EXAMPLES sections, taken from the pages'
# source, runs under `sh -e` against the built programs, with its answers
# piped in or typed on a terminal of its own, and must take the branch its
# case expects. The README's shell examples must be copies of ruvo(1)'s.
#   check_man_examples.sh RUVO SAMPLE_DIR SAMPLE_SOURCE_DIR RUVO_PAGE README
#                         QZCHECK QZCHECK_PAGE
#
# Each example in a page's source follows a comment `.\" example: NAME`.
# A transcript ("$ " prompts) runs its commands; an `echo` command, and one
# shown with a single line of output, must print what the page shows.
# The paths of the examples are moved under a scratch directory per case:
# the installed programs and sample set become the built ones, and
# /usr/share/quazel, /var/lib/quazel, /opt/quazel, /mnt/quazel,
# /shared/quazel and /tmp/qz-* lie under the case's own root. $media and
# $target are set for the installer examples; media/license is the sample
# set.
# shellcheck source=testing/check_prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"
shopt -s nullglob
ruvo=$1 samples=$2 sample_sources=$3 ruvo_page=$4 readme=$5 qzcheck=$6
qzcheck_page=$7
for tool in setsid script timeout iconv more man; do
  need "$tool"
done

# --- Taking the examples from the page ----------------------------------------------
# shellcheck source=man/page_examples.sh
source "$(dirname "${BASH_SOURCE[0]}")/page_examples.sh"

# Every example block of the EXAMPLES section of PAGE carries a name, so
# none goes untested.
check_every_example_is_named() {
  local page=$1 unnamed
  unnamed=$(awk '
    /^\.SH / { section = $0; next }
    section != ".SH EXAMPLES" { next }
    /^\.\\" example: / { named = 1; next }
    $0 == ".EX" { if (!named) print "line " NR; named = 0 }' "$page")
  [ -z "$unnamed" ] ||
    fail "examples without a name comment in $page: $unnamed"
}

# The reader's copy: every line of each example of PAGE as the page
# renders it (a blank at the end of a line is not to be seen).
check_rendering() {
  local page=$1 rendered name line
  rendered=$(MANWIDTH=200 man -l "$page" 2>/dev/null)
  for name in $(example_names "$page"); do
    while IFS= read -r line; do
      line=${line%"${line##*[! ]}"}
      [ -n "$line" ] || continue
      grep -Fq -- "$line" <<<"$rendered" ||
        fail "example $name: the page renders \"$line\" otherwise"
    done <"$work/examples/$name"
  done
}

# A transcript ("$ " prompts) becomes the script of its commands, each
# with its output in a file of its own. An `echo` command, and a command
# shown with one line of output (not "..."), must print what the page shows
# after it: EXPECTED.N holds that for command N.
transcript_to_script() {
  local source=$1 script=$2 expected=$3
  awk -v expected="$expected" '
    continued { command[n] = command[n] "\n" $0; continued = /\\$/; next }
    /^\$ / {
      n++; command[n] = substr($0, 3); shown[n] = 0; continued = /\\$/
      next
    }
    n { shown[n]++; output[n, shown[n]] = $0 }
    END {
      for (i = 1; i <= n; i++) {
        printf "{ %s\n} >\"$QZ_OUT.%d\"\n", command[i], i
        compared = command[i] ~ /^echo / ||
                   (shown[i] == 1 && output[i, 1] != "...")
        if (!compared) continue
        file = expected "." i
        printf "" > file
        for (j = 1; j <= shown[i]; j++) print output[i, j] > file
        close(file)
      }
    }' "$source" >"$script"
}

# --- Running one case ------------------------------------------------------------------
# run_case NAME OPTION...
#   --input TEXT      answers (printf format), piped or typed
#   --tty             a terminal of its own (answers typed on it), else none
#   --stdin-script    the script is the shell's standard input, as in
#                     `curl ... | sh`; else it is a file
#   --args "A B"      arguments of the script
#   --env VAR=VALUE   added to the environment (repeatable)
#   --no-licence      the licence directories are empty
#   --blocked-status  the status directories cannot be created
#   --again           keep the previous case's directories
#   --edit SED        the example as a reader adapts it (a sed script)
#   --status N        the script's expected exit status
#   --says REGEX      its output, or a transcript command's, must match
#                     (repeatable)
#   --lacks REGEX     its output must not match (repeatable)
#   --records PATH    PATH (under the case's directory) must exist
#   --records-nothing no status.dat anywhere
#   --removes PATH    PATH (under the case's directory) must not exist
case_number=0
run_case() {
  local name=$1
  shift
  local input="" tty=0 stdin_script=0 args="" no_licence=0 blocked=0 again=0
  local status=0 says=() lacks=() records="" records_nothing=0 envs=()
  local edit="" removes=""
  while [ $# -gt 0 ]; do
    case $1 in
      --input) input=$2; shift ;;
      --tty) tty=1 ;;
      --stdin-script) stdin_script=1 ;;
      --args) args=$2; shift ;;
      --env) envs+=("$2"); shift ;;
      --no-licence) no_licence=1 ;;
      --blocked-status) blocked=1 ;;
      --again) again=1 ;;
      --edit) edit=$2; shift ;;
      --status) status=$2; shift ;;
      --says) says+=("$2"); shift ;;
      --lacks) lacks+=("$2"); shift ;;
      --records) records=$2; shift ;;
      --records-nothing) records_nothing=1 ;;
      --removes) removes=$2; shift ;;
      *) fail "run_case: unknown option $1"; return ;;
    esac
    shift
  done
  case_number=$((case_number + 1))
  local what="example $name, case $case_number"
  local source=$work/examples/$name
  [ -s "$source" ] || { fail "$what: no example $name in the pages"; return; }

  local dir=$work/case
  if [ $again -eq 0 ]; then
    rm -rf "$dir"
    mkdir -p "$dir/root/usr/share/quazel" "$dir/root/mnt/quazel" "$dir/media" \
      "$dir/root/tmp" "$dir/root/var/lib" "$dir/root/opt" "$dir/root/shared"
    local licence
    for licence in "$dir/root/usr/share/quazel/license" \
        "$dir/root/mnt/quazel/license" "$dir/media/license"; do
      if [ $no_licence -eq 1 ]; then
        mkdir "$licence"
      else
        ln -s "$samples" "$licence"
      fi
    done
    if [ $blocked -eq 1 ]; then
      : >"$dir/target"
      : >"$dir/root/var/lib/quazel"
      : >"$dir/root/opt/quazel"
    fi
  fi
  rm -f "$dir"/out.* "$dir"/expected.*

  # The example with its paths moved under the case's directory, and a line
  # that shows whether the script went on past it.
  local script=$dir/example.sh body=$dir/body
  if grep -q '^\$ ' "$source"; then
    transcript_to_script "$source" "$body" "$dir/expected"
  else
    cp "$source" "$body"
  fi
  [ -z "$edit" ] || sed -i -e "$edit" "$body"
  sed -e "s|/usr/share/doc/quazel-ruvo/examples/licenses|$samples|g" \
      -e "s|/usr/libexec/quazel/qzcheck\\.cgi|$qzcheck|g" \
      -e "s#\\(^\\|[ \"=]\\)/\\(usr/share/quazel\\|var/lib/quazel\\|opt/quazel\\|mnt/quazel\\|shared/quazel\\|tmp/qz-\\)#\\1$dir/root/\\2#g" \
      "$body" >"$script"
  echo 'echo "went on past the example"' >>"$script"

  local shell_command="sh -e $script $args"
  [ $stdin_script -eq 1 ] && shell_command="cat $script | sh -e -s $args"
  local environment=(env -i PATH="$(dirname "$ruvo"):/usr/bin:/bin"
    HOME="$dir" LANG=C.UTF-8 LC_ALL=C.UTF-8 COLUMNS=80 LINES=24
    media="$dir/media" target="$dir/target" QZ_OUT="$dir/out" "${envs[@]}")
  local code=0
  # setsid: no controlling terminal, whatever the test runs under; with
  # --tty, script(1) gives the example a terminal of its own.
  if [ $tty -eq 1 ]; then
    printf "$input" | timeout 60 setsid -w "${environment[@]}" \
      script -qec "$shell_command" /dev/null >"$dir/output" 2>&1 || code=$?
  else
    printf "$input" | timeout 60 setsid -w "${environment[@]}" \
      sh -c "$shell_command" >"$dir/output" 2>&1 || code=$?
  fi

  [ $code -eq "$status" ] ||
    fail "$what: status $code, expected $status; output:"$'\n'"$(tail -n 15 "$dir/output")"
  # What the script printed, and what the commands of a transcript did.
  local pattern
  for pattern in "${says[@]}"; do
    grep -Eqh -- "$pattern" "$dir/output" "$dir"/out.* ||
      fail "$what: the output does not say /$pattern/:"$'\n'"$(tail -n 15 "$dir/output")"
  done
  for pattern in "${lacks[@]}"; do
    grep -Eqh -- "$pattern" "$dir/output" "$dir"/out.* &&
      fail "$what: the output says /$pattern/:"$'\n'"$(grep -Eh -- "$pattern" "$dir/output" | head -n 5)"
  done
  if [ -n "$records" ] && [ ! -f "$dir/$records" ]; then
    fail "$what: no $records"
  fi
  if [ -n "$removes" ] && [ -e "$dir/$removes" ]; then
    fail "$what: $removes is still there"
  fi
  if [ $records_nothing -eq 1 ]; then
    local recorded
    recorded=$(find "$dir" -name status.dat)
    [ -z "$recorded" ] || fail "$what: recorded $recorded"
  fi
  local expected
  for expected in "$dir"/expected.*; do
    cmp -s "$expected" "$dir/out.${expected##*.}" ||
      fail "$what: command ${expected##*.} printed \"$(cat "$dir/out.${expected##*.}" 2>/dev/null)\", the page shows \"$(cat "$expected")\""
  done
}

# --- The README ---------------------------------------------------------------------
# A shell block of the README that runs ruvo follows `<!-- example: NAME -->`
# and is the page's example NAME, character for character.
check_readme() {
  awk -v dir="$work/readme" '
    /^<!-- example: [a-z-]+ -->$/ { name = $3; next }
    /^```sh$/ { inside = 1; n++; file = dir "/" (name != "" ? name : "unnamed-" n); next }
    /^```$/ && inside { inside = 0; name = ""; close(file); next }
    inside { print > file }
    !inside && !/^$/ { name = "" }' "$readme"
  local block name
  for block in "$work/readme"/*; do
    name=$(basename "$block")
    case $name in
      unnamed-*)
        grep -Eq '(^|[;&|({] *|then +|else +)ruvo ' "$block" &&
          fail "a shell block of the README runs ruvo without being an example of the page:"$'\n'"$(cat "$block")" ;;
      *)
        if [ ! -f "$work/examples/$name" ]; then
          fail "the README names example $name, which the page lacks"
        elif ! cmp -s "$block" "$work/examples/$name"; then
          fail "the README's example $name differs from the page's:"$'\n'"$(diff "$work/examples/$name" "$block")"
        fi ;;
    esac
  done
}

# --- The cases ------------------------------------------------------------------------
mkdir -p "$work/examples" "$work/readme"
for page in "$ruvo_page" "$qzcheck_page"; do
  check_every_example_is_named "$page"
  [ -n "$(example_names "$page")" ] || fail "no named examples in $page"
  for name in $(example_names "$page"); do
    [ -f "$work/examples/$name" ] && fail "two examples are named $name"
    example_source "$page" "$name" | unroff >"$work/examples/$name" ||
      fail "example $name"
  done
  check_rendering "$page"
done
check_readme

accepted=root/tmp/qz-status/license/status.dat
run_case interactive-run --tty --input '1\n' --records "$accepted" \
  --says 'VENROTH PROGRAM LICENSE AGREEMENT' --says 'went on'
# Run again: the acceptance is found, and the status is 9 without input.
run_case interactive-run --again --tty --records "$accepted" --says 'went on'
run_case preset --records root/opt/quazel/status/license/status.dat \
  --says 'notices\.txt' --says 'went on'
# The text of the agreement, the information and the terms of other
# parties, each in its own byte order, is their source: the English set
# (all little-endian), and the German one a reader would take instead,
# whose agreement and information are big-endian.
check_read_as_text() {
  local code=$1
  sed '$d' "$work/case/output" >"$work/case/shown"
  cat "$sample_sources/LA_$code.txt" "$sample_sources/LI_$code.txt" \
    "$sample_sources/non_venroth_license.txt" >"$work/case/sources"
  cmp -s "$work/case/shown" "$work/case/sources" ||
    fail "example read-as-text for $code does not show the texts of LA_$code, LI_$code and non_venroth_license:"$'\n'"$(diff "$work/case/sources" "$work/case/shown" | head -n 10)"
}
run_case read-as-text --says 'went on'
check_read_as_text en
run_case read-as-text --edit 's/LA_en LI_en/LA_de LI_de/' --says 'went on'
check_read_as_text de
run_case group-install --tty --input '1\n' \
  --records root/shared/quazel/master/status.dat --says 'went on'
run_case group-install --again --tty \
  --records root/shared/quazel/master/status.dat --says 'went on'
run_case unattended-test --records root/tmp/qz-answers --says '\[INPUT\] ==> 1'

# The installer script: every branch of its case, with the answers typed
# on the terminal, and started through a pipe as `cat install.sh | sh`.
not_accepted='Licence not accepted \(declined, or no answer could be read\)'
run_case wiring --tty --input '1\n' --records target/status/license/status.dat \
  --says 'went on'
run_case wiring --tty --stdin-script --input '1\n' \
  --records target/status/license/status.dat --says 'went on'
run_case wiring --tty --input '2\n2\n' --status 1 --records-nothing \
  --says "$not_accepted" --lacks '^ruvo: '
run_case wiring --tty --input '' --status 1 --records-nothing \
  --says "$not_accepted" --says 'ruvo: end of standard input'
run_case wiring --tty --no-licence --status 2 --records-nothing \
  --says 'Licence files missing on the medium'
run_case wiring --tty --blocked-status --status 2 --records-nothing \
  --says 'Cannot write to .*/target/status \(ruvo status 20\)'

# An upgrade: accepted at the terminal, then found again for the same
# texts.
run_case upgrade --tty --input '1\n' --records target/status/license/status.dat \
  --says 'went on'
run_case upgrade --again --tty --says 'went on' --lacks 'VENROTH PROGRAM'
# Its trail: the two acceptances, and every copy verified.
run_case trail --again --env "status=$work/case/target/status" \
  --says '	dialog	root	en$' --says '	earlier	root	en$' \
  --says '^English.txt: OK$' --lacks 'FAILED'

# The piped installer, fed to the shell as `curl ... | sh` does: on a
# terminal, and without one.
run_case piped-installer --stdin-script --tty --input '1\n' \
  --records target/status/license/status.dat --says 'went on'
run_case piped-installer --stdin-script --tty --input '2\n2\n' --status 1 \
  --records-nothing --says 'Licence not accepted \(ruvo status 3\)'
run_case piped-installer --stdin-script --status 1 --records-nothing \
  --says 'No terminal to show the licence agreement on' \
  --says 'iconv -f UTF-16 -t UTF-8 .*/media/license/LA_en$' \
  --says 'iconv -f UTF-16 -t UTF-8 .*/media/license/LI_en$' \
  --says 'iconv -f UTF-16 -t UTF-8 .*/media/license/non_venroth_license$'
run_case piped-installer --stdin-script --env QZ_ACCEPT_LICENSE=yes \
  --records target/status/license/status.dat --says 'went on'

# The maintainer scripts, as dpkg runs them: the dialog at a terminal,
# none under DEBIAN_FRONTEND=noninteractive or without one; a decline, an
# answer that could not be read and no dialog, each in words of its own.
recorded=root/var/lib/quazel/status/license/status.dat
dialog='VENROTH PROGRAM LICENSE AGREEMENT'
run_case postinst --args configure --tty --input '1\n' --records "$recorded" \
  --says "$dialog"
run_case postinst --args configure --again
run_case postinst --args configure --again --tty \
  --env DEBIAN_FRONTEND=noninteractive --lacks "$dialog"
postinst_not_accepted='quazel: licence not accepted \(declined, or no answer'
run_case postinst --args configure --tty --input '2\n2\n' --status 1 \
  --records-nothing --says "$postinst_not_accepted" \
  --lacks 'not shown without a terminal|^ruvo: '
run_case postinst --args configure --tty --input '' --status 1 \
  --records-nothing --says 'ruvo: end of standard input' \
  --says "$postinst_not_accepted" --lacks 'not shown without a terminal'
run_case postinst --args configure --status 1 --records-nothing \
  --says 'not shown without a terminal or under DEBIAN_FRONTEND' \
  --says 'iconv -f UTF-16 -t UTF-8 .*/usr/share/quazel/license/LI_en$' \
  --says 'QUAZEL_ACCEPT_LICENSE=yes' \
  --lacks 'could be read|^ruvo: '
run_case postinst --args configure --tty --input '1\n' \
  --env DEBIAN_FRONTEND=noninteractive --status 1 --records-nothing \
  --says 'not shown without a terminal or under DEBIAN_FRONTEND' \
  --lacks "$dialog|^ruvo: "
run_case postinst --args configure --tty --env DEBIAN_FRONTEND=noninteractive \
  --env QUAZEL_ACCEPT_LICENSE=yes --records "$recorded" --lacks "$dialog"
run_case postinst --args configure --env QUAZEL_ACCEPT_LICENSE=yes \
  --records "$recorded"
run_case postinst --args configure --again
# The record stays on remove and goes on purge; then the package asks again.
run_case postrm --args remove --again --records "$recorded"
run_case postrm --args purge --again --records-nothing \
  --removes root/var/lib/quazel
run_case postinst --args configure --again --status 1 --records-nothing \
  --says 'not shown without a terminal'
run_case postrm --args purge --records-nothing
run_case postrm --args frobnicate --status 1 --says 'unknown argument'
run_case postinst --args configure --no-licence --status 1 --records-nothing \
  --says 'licence files missing in .*/usr/share/quazel/license'
run_case postinst --args configure --blocked-status --status 1 \
  --records-nothing --says 'cannot record the acceptance .*\(ruvo status 20\)'
run_case postinst --args abort-upgrade --tty --records-nothing
run_case postinst --args triggered --status 1 --says 'unknown argument'

# The check of a licence set in a release pipeline: it goes on past a set
# without findings and past one with differences from English only, and
# stops on a fault.
run_case release-check --says 'no faults, no differences from English' \
  --says 'went on'
run_case release-check --no-licence --status 1 \
  --says 'LA_cs: .*/media/license/LA_cs is missing' --lacks 'went on'
run_case release-check \
  --edit '1i mkdir "$HOME/set" && cp "$media"/license/* "$HOME/set" && echo Info 7 | iconv -f UTF-8 -t UTF-16 >"$HOME/set/LI_fr"
s|"$media/license"|"$HOME/set"|' \
  --says 'LI_fr: 1 paragraph, where LI_en has' \
  --says 'no faults, 2 differences from English' --says 'went on'

# qzcheck.cgi with the build's stand-in of libqzrapi: the statuses that
# the page shows.
run_case qzcheck-config --says 'went on'
run_case qzcheck-stanza --says 'went on'
run_case qzcheck-unchecked --says 'went on'

# Every named example has been run by some case.
for name in $(example_names "$ruvo_page") $(example_names "$qzcheck_page"); do
  grep -Eq "^run_case $name( |$)" "$0" || fail "example $name has no case"
done

finish "examples: every example of ruvo(1) and qzcheck.cgi(8) works under sh -e"
