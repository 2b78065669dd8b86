#!/usr/bin/env bash
# Runs the static ruvo and a dynamic one on the same cases and compares
# everything they produce, byte for byte:
#   check_same_as_dynamic.sh DYNAMIC_RUVO STATIC_RUVO LICENSES
# Standard output, standard error, the exit code, the trace of the breaking,
# the answer log, the print file handed to lp, and the record (status.dat
# but for its date line, the acceptance trail but for the times of its
# lines, and every copy), in every language and in locales
# whose language or codepage ICU works out; also on a licence set whose
# agreement mixes the scripts that line breaking treats apart (Thai, Lao,
# Khmer and Burmese by dictionary, ideographs, Hangul, right-to-left,
# emoji). Both programs run from the same path, so that the traces that
# name the program agree.
source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"

dynamic=$1
static=$2
licenses=$3
need iconv libc-bin
# Every record is synced; on a memory file system that costs nothing.
if [ -d /dev/shm ] && shm=$(mktemp -d /dev/shm/ruvo-same.XXXXXX); then
  trap 'rm -rf "$work" "$shm"' EXIT
  work=$shm
fi

mkdir -p "$work/bin" "$work/mixed" "$work/printed"
# lp keeps a copy of the job: the print file's name holds the process id.
cat >"$work/bin/lp" <<'LP'
#!/bin/sh
for file; do :; done
cat "$file" >>"$PRINTED/jobs"
LP
chmod 755 "$work/bin/lp"
cp "$licenses"/* "$work/mixed/"
mixed="Thai: ภาษาไทยเป็นภาษาราชการของประเทศไทย
Lao: ພາສາລາວເປັນພາສາທາງການ
Khmer: ភាសាខ្មែរជាភាសាផ្លូវការ
Burmese: မြန်မာဘာသာစကားသည်
Han and kana: 日本語の文章です。中文文本。カタカナ
Hangul: 한국어 문장입니다.
Arabic: اللغة العربية; Hebrew: עברית
Emoji: 😀 👨‍👩‍👧 ❤️
"
for i in 1 2 3 4; do printf '%s' "$mixed"; done |
  iconv -f UTF-8 -t UTF-16 >"$work/mixed/LA_en"
cp "$work/mixed/LA_en" "$work/mixed/non_venroth_license"

answers=$'\n\n4\n\n\nq\n3\n99\n5\n\n3\n5\n2\n\n1\n'

# run_one PROGRAM OUT SET LOCALE ARG...: one run, its products in OUT.
run_one() {
  local program=$1 out=$2 set=$3 locale=$4
  shift 4
  rm -rf "$work/status" "$work/printed"/* "$work/run"
  mkdir -p "$out" "$work/run"
  cp "$program" "$work/run/ruvo"
  local rc=0
  printf '%s' "$answers" |
    env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work" LANG="$locale" \
      PRINTED="$work/printed" "$work/run/ruvo" -l "$set" -s "$work/status" \
      -cmdlog "$work/run/cmdlog" -dimout "$work/run/dimout" "$@" \
      >"$out/stdout" 2>"$out/stderr" || rc=$?
  echo "$rc" >"$out/exit"
  for file in trace cmdlog dimout; do
    [ -f "$work/run/$file" ] && cp "$work/run/$file" "$out/$file"
  done
  [ -f "$work/printed/jobs" ] && cp "$work/printed/jobs" "$out/printed"
  if [ -d "$work/status/license" ]; then
    cp -r "$work/status/license" "$out/record"
    sed -i '1s/^#.*/#DATE/' "$out/record/status.dat"
    # The acceptance trail stamps each line with the time of its run.
    if [ -f "$out/record/history.jsonl" ]; then
      sed -i 's/^{"time":"[^"]*"/{"time":"TIME"/' "$out/record/history.jsonl"
    fi
  fi
  # The print file's name carries the process id.
  sed -i 's/ruvodoc_[0-9]*_/ruvodoc_PID_/g' "$out/stdout" "$out/stderr"
}

cases=0
# compare NAME SET LOCALE ARG...
compare() {
  local name=$1
  shift
  run_one "$dynamic" "$work/out/$name/dynamic" "$@"
  run_one "$static" "$work/out/$name/static" "$@"
  cases=$((cases + 1))
  if ! diff -r "$work/out/$name/dynamic" "$work/out/$name/static" \
      >"$work/diff"; then
    fail "$name: the static build differs:"
    head -n 20 "$work/diff" >&2
  fi
}

for locale in cs_CZ de_DE el_GR en_US es_ES fr_FR id_ID it_IT ja_JP ko_KR \
    lt_LT pl_PL pt_BR ru_RU sl_SI tr_TR zh_CN zh_TW; do
  compare "$locale" "$licenses" "$locale.UTF-8" -debugBreakText "$work/run/trace"
  compare "$locale-t5" "$licenses" "$locale.UTF-8" -t 5
  compare "$locale-mixed" "$work/mixed" "$locale.UTF-8"
done
for locale in zh_HK.UTF-8 zh_Hant.UTF-8 zh_US.UTF-8 zh_SG.UTF-8 pt_PT.UTF-8 \
    ja_JP.eucJP ru_RU.KOI8-R C POSIX; do
  compare "$locale" "$licenses" "$locale" -debug
done
for language in zh_Hant zh_HK ja fr xx; do
  compare "setlang-$language" "$licenses" C -setlang "$language"
done
compare langset3-mixed "$work/mixed" ja_JP.UTF-8 -langset 3
[ -s "$work/out/ja_JP/static/printed" ] || fail "no print job was compared"
[ -f "$work/out/ja_JP/static/record/Japanese.txt" ] ||
  fail "no record was compared"
finish "the static build gives the same products in all $cases cases"
