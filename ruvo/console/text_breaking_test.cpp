#include "text_breaking.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "options.h"

namespace {

icu::UnicodeString u(const std::string& utf8) {
  return icu::UnicodeString::fromUTF8(utf8);
}

std::vector<std::string> utf8Lines(const LineList& lines) {
  std::vector<std::string> result;
  for (const icu::UnicodeString& line : lines) {
    std::string bytes;
    line.toUTF8String(bytes);
    result.push_back(bytes);
  }
  return result;
}

class TextBreakingTest : public ::testing::Test {
 protected:
  void SetUp() override { resetOptions(); }
  void TearDown() override { resetOptions(); }
};

struct BreakCase {
  const char* locale;
  std::string text;
  int width;
  std::vector<std::string> lines;
};

TEST_F(TextBreakingTest, BreaksAtOpportunitiesAndCutsTooLongUnits) {
  const BreakCase cases[] = {
      {"en", "ab\ncd", 80, {"ab\n", "cd\n"}},
      {"en", "ab\n\ncd", 80, {"ab\n", "\n", "cd\n"}},
      {"en", "ab\ncd\n", 80, {"ab\n", "cd\n"}},
      {"en", "abcd abcdefghijklmnop", 10, {"abcd \n", "abcdefghij\n", "klmnop\n"}},
      {"en", "abcdefgh\n", 10, {"abcdefgh\n"}},
      {"en", "abcdefghi", 10, {"abcdefghi\n"}},
      {"en", "abcdefghij", 10, {"abcdefghij\n"}},
      {"en", "abcdefghi\n", 10, {"abcdefghi\n\n"}},
      {"en", "abc\ndef", 3, {"abc\n", "\n", "def\n"}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.width));
    std::unique_ptr<LineList> lines =
        breakText(icu::Locale(c.locale), u(c.text), c.width);
    ASSERT_TRUE(lines);
    EXPECT_EQ(c.lines, utf8Lines(*lines));
  }
}

TEST_F(TextBreakingTest, EmptyTextYieldsNoList) {
  EXPECT_FALSE(breakText(icu::Locale("en"), icu::UnicodeString(), 80));
}

}  // namespace
