// Captures ruvo's diagnostics in a test that calls the library directly.
#ifndef TESTING_DEBUG_CAPTURE_H_
#define TESTING_DEBUG_CAPTURE_H_

#include <string>

#include "diagnostics.h"
#include "option_state.h"
#include "test_support.h"

namespace testing_support {

/// Switches diagnostics on into a file for its lifetime and hands back what
/// was written; switches them off again on destruction.
class DebugCapture {
 public:
  /// Starts capturing; `on` false keeps diagnostics off but still captures.
  explicit DebugCapture(bool on = true) {
    setDiagnosticsOn(on);
    openDebugFile(dir_.file("debug.log"));
  }
  /// Stops capturing.
  ~DebugCapture() {
    setDiagnosticsOn(false);
    openDebugFile("");
  }
  /// Everything written so far.
  std::string text() const { return readFile(dir_.file("debug.log")); }

 private:
  TempDir dir_;
};

}  // namespace testing_support

#endif  // TESTING_DEBUG_CAPTURE_H_
