#!/usr/bin/env bash
# Checks that the static ruvo needs nothing of the system it runs on and
# fits the installation medium:
#   check_static_binary.sh RUVO MAX_BYTES
# No program interpreter, no dynamic section, no needed library; stripped,
# at most MAX_BYTES. STRIP and EMULATOR name the strip program and the
# emulator for a program built for another processor.
source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"

ruvo=$1
max=$2
need readelf binutils
need "${STRIP:-strip}" binutils

if readelf -l "$ruvo" | grep -q INTERP; then
  fail "$ruvo names a program interpreter: it is not static"
fi
if ! readelf -d "$ruvo" | grep -q "no dynamic section"; then
  fail "$ruvo has a dynamic section:"
  readelf -d "$ruvo" | grep NEEDED >&2
fi
"${STRIP:-strip}" -o "$work/ruvo" "$ruvo"
size=$(stat -c %s "$work/ruvo")
echo "stripped: $size bytes (at most $max)"
if [ "$size" -gt "$max" ]; then
  fail "the stripped program has $size bytes, more than $max"
fi
# Started without any environment, it still answers (a program for another
# processor under the emulator that EMULATOR names).
read -r -a emulator <<<"${EMULATOR:-}"
if [ "$(env -i "${emulator[@]}" "$work/ruvo" --version)" != "v1.2-0" ]; then
  fail "--version without an environment does not print v1.2-0"
fi
finish "static, $size bytes stripped"
