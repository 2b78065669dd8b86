// What the tests of the text breaking share: the conversions between
// UTF-8 and lines, and a fixture that keeps each test's option switches and
// diagnostics to itself.
#ifndef RUVO_CONSOLE_TEXT_BREAKING_FIXTURE_TEST_H_
#define RUVO_CONSOLE_TEXT_BREAKING_FIXTURE_TEST_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "diagnostics.h"
#include "line_list.h"
#include "process_state_guard.h"
#include "test_support.h"
#include "text_breaking.h"
#include "unicode_text.h"

/// The UTF-16 text of `utf8`.
inline icu::UnicodeString u(const std::string& utf8) {
  return icu::UnicodeString::fromUTF8(utf8);
}

/// Every line of `lines` in UTF-8, each with its line feed.
inline std::vector<std::string> utf8Lines(const LineList& lines) {
  std::vector<std::string> result;
  for (const icu::UnicodeString& line : lines)
    result.push_back(testing_support::utf8(line));
  return result;
}

/// Options back to their start-up values and diagnostics on standard error,
/// before and after each test, so that no test sees another's switches.
class TextBreakingTest : public ::testing::Test {
 protected:
  /// Runs `breakText` with the diagnostics going to a file and returns what
  /// it wrote there.
  std::string diagnosticsOf(const icu::Locale& locale,
                            const icu::UnicodeString& text, int width,
                            std::unique_ptr<LineList>* lines = nullptr) {
    std::string name = dir.file("debug.txt");
    openDebugFile(name);
    std::unique_ptr<LineList> result = breakText(locale, text, width);
    openDebugFile("");
    if (lines)
      *lines = std::move(result);
    return testing_support::readFile(name);
  }

  /// The process-wide state, put back when the test ends.
  testing_support::ProcessStateGuard processState;
  /// Removed with everything in it when the test ends.
  testing_support::TempDir dir;
};

#endif  // RUVO_CONSOLE_TEXT_BREAKING_FIXTURE_TEST_H_
