#include "lazy_lines.h"

#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "generated_texts_test.h"
#include "text_breaking_fixture_test.h"

namespace {

using namespace testing_support;
using LazyLinesTest = TextBreakingTest;

// Asked for in steps of any size, forwards, again and backwards, the lines
// come out as breakText gives them, trace and all, and never more of them
// are broken than the line asked for: a stopped breaking goes on exactly
// where it stopped.
TEST_F(LazyLinesTest, BreakOnlyAsFarAsAskedAndAsBreakTextDoes) {
  const char* const locales[] = {"en", "de", "ja", "ko", "zh", "zh_TW"};
  TextGenerator generator(20261221);
  std::mt19937 steps(11);
  for (int round = 0; round < 300; ++round) {
    icu::Locale locale(locales[round % 6]);
    icu::UnicodeString text = u(generator.text(1 + round % 40));
    const int width = 1 + round % 30;
    SCOPED_TRACE(std::string(locale.getName()) + " width " +
                 std::to_string(width) + " '" + utf8(text) + "'");
    setBreakTraceOn(true);
    std::unique_ptr<LineList> whole;
    const std::string wholeTrace = diagnosticsOf(locale, text, width, &whole);
    ASSERT_TRUE(whole);

    const std::string name = dir.file("lazy.txt");
    openDebugFile(name);
    std::unique_ptr<LazyLines> lazy = LazyLines::start(locale, text, width);
    ASSERT_TRUE(lazy);
    EXPECT_EQ(1u, lazy->lines().size());
    size_t asked = 0;
    while (lazy->hasLine(asked)) {
      EXPECT_EQ(asked + 1, lazy->lines().size());
      EXPECT_TRUE(lazy->hasLine(asked / 2));
      asked += 1 + std::uniform_int_distribution<size_t>(0, 6)(steps);
    }
    EXPECT_FALSE(lazy->failed());
    EXPECT_FALSE(lazy->hasLine(asked + 1));
    openDebugFile("");
    EXPECT_EQ(utf8Lines(*whole), utf8Lines(lazy->lines()));
    EXPECT_EQ(wholeTrace, readFile(name));
    ASSERT_FALSE(HasFailure());
  }
}

// Every unit of the text, line feeds included, lies in exactly one line:
// the one whose start is the last at or before it. LazyLines breaks only as
// far as the unit asked for.
TEST_F(LazyLinesTest, EachUnitIsHeldByTheLineItLiesIn) {
  const icu::UnicodeString text = u("one two three four\n\nfive six seven\n");
  std::unique_ptr<LineList> lines = breakText(icu::Locale("en"), text, 10);
  ASSERT_TRUE(lines);
  ASSERT_EQ(6u, lines->size());  // "one two ", "three ", "four", "", ...
  EXPECT_EQ(0, lines->startOf(0));
  EXPECT_EQ(text.length(), lines->startOf(lines->size()));
  EXPECT_EQ(text.length(), lines->startOf(lines->size() + 5));
  for (int32_t unit = 0; unit < text.length(); ++unit) {
    const size_t line = lines->lineHolding(unit);
    ASSERT_LT(line, lines->size()) << unit;
    EXPECT_LE(lines->startOf(line), unit) << unit;
    EXPECT_GT(lines->startOf(line + 1), unit) << unit;
  }
  EXPECT_EQ(lines->size(), lines->lineHolding(text.length()));
  EXPECT_EQ(0u, LineList().lineHolding(0));

  std::unique_ptr<LazyLines> lazy =
      LazyLines::start(icu::Locale("en"), text, 10);
  ASSERT_TRUE(lazy);
  EXPECT_EQ(1u, lazy->lineHolding(9));  // in "three "
  EXPECT_LT(lazy->lines().size(), lines->size());
  EXPECT_EQ(lines->size(), lazy->lineHolding(text.length()));
  EXPECT_EQ(4u, lazy->lineHolding(text.indexOf(u("six"))));
}

TEST_F(LazyLinesTest, OfAnEmptyTextFailAsBreakTextDoes) {
  setDiagnosticsOn(true);
  const std::string name = dir.file("lazy.txt");
  openDebugFile(name);
  EXPECT_FALSE(LazyLines::start(icu::Locale("en"), icu::UnicodeString(), 80));
  openDebugFile("");
  EXPECT_EQ(diagnosticsOf(icu::Locale("en"), icu::UnicodeString(), 80),
            readFile(name));
  EXPECT_NE(std::string::npos, readFile(name).find("vector of size 0"));
}

}  // namespace
