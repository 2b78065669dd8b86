// What every fuzz target uses: a broken invariant is reported and the
// process aborted, so that libFuzzer keeps the input that broke it.
#ifndef FUZZ_FUZZ_CHECK_H_
#define FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

/// Aborts with `message` when `condition` is false.
inline void require(bool condition, const char* message) {
  if (condition)
    return;
  std::fprintf(stderr, "invariant broken: %s\n", message);
  std::abort();
}

#endif  // FUZZ_FUZZ_CHECK_H_
