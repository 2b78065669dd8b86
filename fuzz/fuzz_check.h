// What every fuzz target uses: a broken invariant is reported and the
// process aborted, so that libFuzzer keeps the input that broke it; and the
// pieces that turn an input into a command line or a scratch directory.
#ifndef FUZZ_FUZZ_CHECK_H_
#define FUZZ_FUZZ_CHECK_H_

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

/// Aborts with `message` when `condition` is false.
inline void require(bool condition, const char* message) {
  if (condition)
    return;
  std::fprintf(stderr, "invariant broken: %s\n", message);
  std::abort();
}

/// The arguments that `size` bytes at `data` hold, separated by zero bytes:
/// none for no bytes, else at most `most` of them.
inline std::vector<std::string> splitArguments(const uint8_t* data, size_t size,
                                               size_t most) {
  std::vector<std::string> args;
  if (size == 0)
    return args;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  size_t from = 0;
  for (;;) {
    size_t zero = bytes.find('\0', from);
    args.push_back(bytes.substr(from, zero - from));
    if (zero == std::string::npos || args.size() >= most)
      break;
    from = zero + 1;
  }
  return args;
}

/// The argv of `program` with `args`, ending with a null pointer; it points
/// into both, which must outlive it.
inline std::vector<char*> argumentVector(std::string& program,
                                         std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(&program[0]);
  for (std::string& arg : args)
    argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  return argv;
}

/// A fresh directory "<prefix>_XXXXXX" under $TMPDIR, else under /tmp.
inline std::string makeWorkDirectory(const std::string& prefix) {
  const char* tmp = getenv("TMPDIR");
  std::string pattern =
      std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "_XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  require(mkdtemp(name.data()) != nullptr, "no work directory");
  return name.data();
}

#endif  // FUZZ_FUZZ_CHECK_H_
