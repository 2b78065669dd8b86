// The process-wide state that ruvo's library reads, set aside for a test
// that calls the library directly.
#ifndef TESTING_PROCESS_STATE_GUARD_H_
#define TESTING_PROCESS_STATE_GUARD_H_

#include <stdlib.h>

#include <string>

#include <unicode/locid.h>

#include "diagnostics.h"
#include "options.h"
#include "terminal_geometry.h"

namespace testing_support {

/// Starts a test from ruvo's start-up state (options as before parsing,
/// diagnostics on standard error, RUVO_DEBUG, COLUMNS and LINES unset)
/// and, on destruction, resets the options and the debug file again and
/// puts back ICU's default locale, the terminal size and the three
/// variables as they were before, so that no test sees another's.
class ProcessStateGuard {
 public:
  /// Saves what can be put back and resets the rest.
  ProcessStateGuard()
      : locale_(icu::Locale::getDefault()),
        width_(terminalWidth),
        height_(terminalHeight) {
    for (Variable& variable : variables_) {
      const char* value = getenv(variable.name);
      variable.wasSet = value != nullptr;
      if (value)
        variable.value = value;
      unsetenv(variable.name);
    }
    resetProcessState();
  }
  /// Resets the options and the debug file, and puts back the rest.
  ~ProcessStateGuard() {
    resetProcessState();
    for (const Variable& variable : variables_) {
      if (variable.wasSet)
        setenv(variable.name, variable.value.c_str(), 1);
      else
        unsetenv(variable.name);
    }
    terminalWidth = width_;
    terminalHeight = height_;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(locale_, status);
  }
  ProcessStateGuard(const ProcessStateGuard&) = delete;
  ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;

 private:
  struct Variable {
    const char* name;
    bool wasSet = false;
    std::string value;
  };

  static void resetProcessState() {
    resetOptions();
    openDebugFile("");
  }

  icu::Locale locale_;
  int width_;
  int height_;
  Variable variables_[3] = {
      {"RUVO_DEBUG", false, {}}, {"COLUMNS", false, {}}, {"LINES", false, {}}};
};

}  // namespace testing_support

#endif  // TESTING_PROCESS_STATE_GUARD_H_
