#!/usr/bin/env bash
# Configures the source tree afresh as a newcomer's machine would see it:
#   check_configure.sh CMAKE SOURCE_DIR CXX_COMPILER
# - with the tests on and GoogleTest absent, the configuration must stop
#   with a message that names GoogleTest and the way out, instead of
#   leaving most tests out and letting CTest report the rest as a pass;
# - the configuration of scripts/demo (tests off) must succeed without any
#   of the test tools (GoogleTest, Google Benchmark, Python) and offer the
#   targets that the demo builds.
# "Absent" is CMAKE_DISABLE_FIND_PACKAGE_<name>, so the machine stays as it
# is.
# shellcheck source=testing/check_prologue.sh
source "$(dirname "${BASH_SOURCE[0]}")/../testing/check_prologue.sh"
cmake=$1 source=$2 compiler=$3

configure() {
  local dir=$1
  shift
  "$cmake" -S "$source" -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" "$@" \
    >"$dir.log" 2>&1
}

if configure "$work/no-gtest" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON; then
  fail "the configuration with the tests on went through without GoogleTest"
else
  grep -q 'GoogleTest is missing' "$work/no-gtest.log" &&
    grep -q 'libgtest-dev' "$work/no-gtest.log" &&
    grep -q 'BUILD_TESTING=OFF' "$work/no-gtest.log" ||
    fail "the configuration failed without the GoogleTest message:"$'\n'"$(tail -n 20 "$work/no-gtest.log")"
fi

if configure "$work/demo" -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON; then
  targets=$("$cmake" --build "$work/demo" --target help 2>/dev/null)
  for target in ruvo sample_licenses; do
    grep -Eq "^\.\.\. $target( |$)" <<<"$targets" ||
      fail "the demo's configuration has no target $target"
  done
else
  fail "the demo's configuration needs a test tool:"$'\n'"$(tail -n 20 "$work/demo.log")"
fi

finish "configure: GoogleTest is required with the tests on, and only then"
