/*
 * Checks the column count against a table of locales and texts, pairing wide and narrow languages
 * on the same text to show that the locale, not the character, decides the width.
 */
#include "display_width.h"

#include <string>

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "text_breaking_fixture_test.h"

namespace {

// Under ja the combining sequence gives 1 + 2 = 3, and a surrogate pair 2 + 2 = 4, as both halves
// lie above U+007F.
TEST(DisplayWidth, CountsCodeUnitsTwiceAboveAsciiInCjk) {
  const struct {
    const char* locale;
    std::string text;
    int width;
  } cases[] = {
      {"en", "", 0},
      {"en", "abc", 3},
      {"en", "é日\n\t", 4},
      {"de_DE", "Größe", 5},
      // A combining mark is a code unit like any other.
      {"en", "e\xcc\x81", 2},
      {"ja", "e\xcc\x81", 3},
      {"ja", "abc", 3},
      {"ja", "日本\n", 5},
      {"ja_JP", "é\t", 3},
      {"ko", "한", 2},
      {"zh", "中a", 3},
      {"zh_TW", "中", 2},
      {"zh_Hant_TW", "中", 2},
      // Outside the Basic Multilingual Plane: two code units.
      {"en", "\xf0\xa0\x80\x80", 2},
      {"ja", "\xf0\xa0\x80\x80", 4},
      {"fr", "日本", 2},
  };
  for (const auto& c : cases) {
    // Names the locale and text in a failure, as all cases share one assertion.
    SCOPED_TRACE(std::string(c.locale) + " '" + c.text + "'");
    EXPECT_EQ(c.width, displayWidth(icu::Locale(c.locale), u(c.text)));
  }
}

}  // namespace
