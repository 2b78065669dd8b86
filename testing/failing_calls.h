// A test double of the file-system calls: for the life of a FailingCall, the
// nth call of one kind (of one name, when a name is given) fails with a
// chosen error, and every other call goes to the system.
#ifndef TESTING_FAILING_CALLS_H_
#define TESTING_FAILING_CALLS_H_

#include <errno.h>

#include <cstring>
#include <string>

#include "system_calls.h"

namespace testing_support {

/// Fails one call of the file system, then lets the rest through.
class FailingCall {
 public:
  /// The kinds of call that can fail.
  enum class Call { openat, mkdirat, renameat, unlinkat, fsync, write, flock };

  /// The `nth` call of `call` from now on (1: the next), or with `name`
  /// the nth whose name (the source, for renameat) is `name` (begins with
  /// it, when it ends with '*'), fails with `error`; with `nth` 0, every
  /// such call fails.
  FailingCall(Call call, int nth, int error, const std::string& name = "") {
    state() = State{call, nth, error, name, 0, 0};
    SystemCalls& calls = systemCalls();
    calls = realSystemCalls();
    switch (call) {
      case Call::openat:
        calls.openat = [](int d, const char* n, int f, mode_t m) {
          return fails(n) ? -1 : realSystemCalls().openat(d, n, f, m);
        };
        break;
      case Call::mkdirat:
        calls.mkdirat = [](int d, const char* n, mode_t m) {
          return fails(n) ? -1 : realSystemCalls().mkdirat(d, n, m);
        };
        break;
      case Call::renameat:
        calls.renameat = [](int fd, const char* f, int td, const char* t) {
          return fails(f) ? -1 : realSystemCalls().renameat(fd, f, td, t);
        };
        break;
      case Call::unlinkat:
        calls.unlinkat = [](int d, const char* n, int f) {
          return fails(n) ? -1 : realSystemCalls().unlinkat(d, n, f);
        };
        break;
      case Call::fsync:
        calls.fsync = [](int fd) {
          return fails(nullptr) ? -1 : realSystemCalls().fsync(fd);
        };
        break;
      case Call::write:
        calls.write = [](int fd, const void* data, size_t size) -> ssize_t {
          return fails(nullptr) ? -1 : realSystemCalls().write(fd, data, size);
        };
        break;
      case Call::flock:
        calls.flock = [](int fd, int operation) {
          return fails(nullptr) ? -1 : realSystemCalls().flock(fd, operation);
        };
        break;
    }
  }
  /// Puts the system's calls back.
  ~FailingCall() { systemCalls() = realSystemCalls(); }
  FailingCall(const FailingCall&) = delete;
  FailingCall& operator=(const FailingCall&) = delete;

  /// How many calls of the kind (and name) were made.
  int calls() const { return state().seen; }
  /// How many of them failed.
  int failures() const { return state().failed; }

 private:
  struct State {
    Call call;
    int nth;
    int error;
    std::string name;
    int seen;
    int failed;
  };
  static State& state() {
    static State current;
    return current;
  }
  // True when `name` is `pattern`, or begins with it when it ends with '*'.
  static bool matches(const std::string& pattern, const char* name) {
    if (name == nullptr)
      return false;
    if (pattern.back() == '*')
      return std::strncmp(name, pattern.c_str(), pattern.size() - 1) == 0;
    return pattern == name;
  }
  // True (errno set) when this call is the one to fail.
  static bool fails(const char* name) {
    State& s = state();
    if (!s.name.empty() && !matches(s.name, name))
      return false;
    ++s.seen;
    if (s.nth != 0 && s.seen != s.nth)
      return false;
    ++s.failed;
    errno = s.error;
    return true;
  }
};

}  // namespace testing_support

#endif  // TESTING_FAILING_CALLS_H_
