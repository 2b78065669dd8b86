#!/usr/bin/env bash
# Checks that every C++ source git tracks is as .clang-format lays it out:
#   check_format.sh SOURCE_DIR [CLANG_FORMAT]
# Prints each file that the formatter would change, with its first change,
# and exits 1 if there is one. Exits 77, which CTest counts as a skip, when
# the sources are no git checkout (an unpacked archive): no list of sources
# is at hand then, and nothing was checked.
source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"

top=$1
format=${2:-clang-format}
need "$format" clang-format
if ! git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: no list of sources, nothing checked"
  exit 77
fi

while IFS= read -r -d '' file; do
  if ! "$format" --style=file "$top/$file" | diff -u "$top/$file" - \
      >"$work/diff"; then
    fail "$file is not formatted; clang-format -i $file would change:"
    head -n 12 "$work/diff" >&2
  fi
done < <(git -C "$top" ls-files -z -- '*.cpp' '*.h')
finish "every C++ source is formatted"
