#include "text_breaking.h"

#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/utf16.h>

#include "generated_texts_test.h"
#include "lazy_lines.h"
#include "license_context.h"
#include "test_support.h"
#include "text_breaking_fixture_test.h"
#include "text_breaking_reference_test.h"

namespace {

using namespace testing_support;

struct BreakCase {
  const char* locale;
  std::string text;
  int width;
  std::vector<std::string> lines;
};

// Each case is also run through the reference, which holds the reference
// itself to the documented behaviour.
TEST_F(TextBreakingTest, BreaksAtOpportunitiesAndCutsTooLongUnits) {
  const BreakCase cases[] = {
      {"en", "ab\ncd", 80, {"ab\n", "cd\n"}},
      {"en", "ab\n\ncd", 80, {"ab\n", "\n", "cd\n"}},
      {"en", "ab\ncd\n", 80, {"ab\n", "cd\n"}},
      // Trailing blanks stay with their line, a carriage return with its.
      {"en", "one two three", 9, {"one two \n", "three\n"}},
      {"en", "ab\r\ncd", 80, {"ab\r\n", "cd\n"}},
      {"en",
       "abcd abcdefghijklmnop",
       10,
       {"abcd \n", "abcdefghij\n", "klmnop\n"}},
      {"en", "abcdefgh\n", 10, {"abcdefgh\n"}},
      // The line feed counts in the width of a paragraph's last unit.
      {"en", "abcdefgh\nx", 9, {"abcdefgh\n\n", "x\n"}},
      {"en", "abcdefghi", 10, {"abcdefghi\n"}},
      {"en", "abcdefghij", 10, {"abcdefghij\n"}},
      {"en", "abcdefghi\n", 10, {"abcdefghi\n\n"}},
      {"en", "abc\ndef", 3, {"abc\n", "\n", "def\n"}},
      {"en",
       "abcdefghijklmnopqrstuvwxy",
       10,
       {"abcdefghij\n", "klmnopqrst\n", "uvwxy\n"}},
      {"en", "\n\n\n", 80, {"\n", "\n", "\n"}},
      {"en", "\n", 1, {"\n\n"}},
      {"en", "ab cd", 1, {"a\n", "b\n", " \n", "c\n", "d\n"}},
      {"de", "Größenänderung läuft", 16, {"Größenänderung \n", "läuft\n"}},
      // Accented letters take one column here and two in Japanese.
      {"en", "é é", 4, {"é é\n"}},
      {"ja", "é é", 4, {"é \n", "é\n"}},
      // A line of ideographs holds (width - 1) / 2 of them, ASCII width - 1.
      {"ja", "日本語の文章です", 9, {"日本語の\n", "文章です\n"}},
      {"ja", "日本語の文章です", 8, {"日本語\n", "の文章\n", "です\n"}},
      {"ja", "abcdefg hij", 9, {"abcdefg \n", "hij\n"}},
      {"zh", "中文文本换行", 5, {"中文\n", "文本\n", "换行\n"}},
      {"ko", "한국어 문장", 7, {"한국\n", "어 문\n", "장\n"}},
      {"zh_TW", "繁體中文", 5, {"繁體\n", "中文\n"}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " '" + c.text + "' at " +
                 std::to_string(c.width));
    icu::Locale locale(c.locale);
    std::unique_ptr<LineList> lines = breakText(locale, u(c.text), c.width);
    ASSERT_TRUE(lines);
    EXPECT_EQ(c.lines, utf8Lines(*lines));
    ReferenceBreak reference = referenceBreakText(locale, u(c.text), c.width);
    if (reference.defined) {
      EXPECT_TRUE(reference.succeeded);
      EXPECT_EQ(c.lines, utf8Lines(reference.lines));
    }
  }
}

TEST_F(TextBreakingTest, EmptyTextFailsWithItsDiagnostic) {
  std::unique_ptr<LineList> lines;
  EXPECT_EQ("",
            diagnosticsOf(icu::Locale("en"), icu::UnicodeString(), 80, &lines));
  EXPECT_FALSE(lines);

  setDiagnosticsOn(true);
  EXPECT_EQ("DEBUG: Function breakText ended up with a vector of size 0\n",
            diagnosticsOf(icu::Locale("en"), icu::UnicodeString(), 80, &lines));
  EXPECT_FALSE(lines);
}

TEST_F(TextBreakingTest, FollowsTheContextsCurrentLocale) {
  TempDir licenses;
  for (const char* name : {"LA_en", "LI_en", "LA_ja", "LI_ja"})
    ASSERT_TRUE(writeUtf16File(licenses.file(name), "x"));
  LicenseContext context(licenses.path(), dir.file("status"), 5);
  ASSERT_TRUE(context.setLocale(icu::Locale("en")));
  const icu::UnicodeString text = u("éé éé");
  EXPECT_EQ(5, displayWidth(context, text));
  std::unique_ptr<LineList> lines = breakText(context, text, 4);
  ASSERT_TRUE(lines);
  EXPECT_EQ(2u, lines->size());

  ASSERT_TRUE(context.setLocale(icu::Locale("ja")));
  EXPECT_EQ(9, displayWidth(context, text));
  lines = breakText(context, text, 4);
  ASSERT_TRUE(lines);
  EXPECT_EQ(3u, lines->size());
}

// A locale whose name ICU cannot take apart (LANG with a modifier of
// thousands of characters) breaks by the root locale's rules: the same
// lines, by breakText and LazyLines alike, with the fallback in the trace.
TEST_F(TextBreakingTest, UnusableLocaleNameBreaksByTheRootRules) {
  const icu::Locale unusable(("de_DE.UTF-8@" + std::string(3000, 'c')).c_str());
  const icu::UnicodeString text =
      u("Eine Vereinbarung \u00fcber die Nutzung\nzweite Zeile ohne Ende")
          .unescape();
  std::unique_ptr<LineList> expected =
      breakText(icu::Locale::getRoot(), text, 12);
  ASSERT_TRUE(expected);
  setDiagnosticsOn(true);
  std::unique_ptr<LineList> lines;
  const std::string debug = diagnosticsOf(unusable, text, 12, &lines);
  ASSERT_TRUE(lines) << debug;
  EXPECT_EQ(utf8Lines(*expected), utf8Lines(*lines));
  EXPECT_NE(std::string::npos,
            debug.find("DEBUG: Breaking by the rules of the root locale\n"))
      << debug;
  std::unique_ptr<LazyLines> lazy = LazyLines::start(unusable, text, 12);
  ASSERT_TRUE(lazy);
  std::unique_ptr<LineList> all = lazy->takeAll();
  ASSERT_TRUE(all);
  EXPECT_EQ(utf8Lines(*expected), utf8Lines(*all));
}

// --- Hard cuts in Korean, Japanese and Chinese text ------------------------

struct Invariants {
  bool hold = true;
  std::string why;
};

std::vector<int> tracedStarts(const std::string& trace) {
  std::vector<int> starts;
  const std::string label = "DEBUG: start   : ";
  for (size_t at = trace.find(label); at != std::string::npos;
       at = trace.find(label, at + 1))
    starts.push_back(std::stoi(trace.substr(at + label.size())));
  return starts;
}

// What every breaking keeps, defined by the steps or not: each line ends
// with a line feed; without line feeds the lines are the text; no line is
// wider than the width unless it holds one character; no surrogate pair is
// split; the line start never moves back.
Invariants checkInvariants(const icu::Locale& locale,
                           const icu::UnicodeString& text, int width,
                           const LineList& lines, const std::string& trace) {
  Invariants result;
  auto fail = [&result](const std::string& why) {
    if (result.hold)
      result.why = why;
    result.hold = false;
  };
  icu::UnicodeString joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    const icu::UnicodeString& line = lines[i];
    if (line.length() == 0 || line.charAt(line.length() - 1) != 0x000A) {
      fail("line " + std::to_string(i) + " has no final line feed");
      continue;
    }
    icu::UnicodeString shown(line, 0, line.length() - 1);
    int characters = shown.countChar32();
    if (displayWidth(locale, shown) > width && characters > 1)
      fail("line " + std::to_string(i) + " '" + utf8(shown) + "' too wide");
    if (shown.length() > 0 && U16_IS_LEAD(shown.charAt(shown.length() - 1)) &&
        i + 1 < lines.size() && U16_IS_TRAIL(lines[i + 1].charAt(0)))
      fail("line " + std::to_string(i) + " splits a surrogate pair");
    joined.append(line);
  }
  icu::UnicodeString expected(text);
  expected.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x0A)),
                          icu::UnicodeString());
  joined.findAndReplace(icu::UnicodeString(static_cast<UChar>(0x0A)),
                        icu::UnicodeString());
  if (joined != expected)
    fail("text lost or repeated: '" + utf8(joined) + "'");
  std::vector<int> starts = tracedStarts(trace);
  for (size_t i = 1; i < starts.size(); ++i)
    if (starts[i] < starts[i - 1])
      fail("start moved back from " + std::to_string(starts[i - 1]));
  return result;
}

TEST_F(TextBreakingTest, CjkHardCutStopsAtTheLastUnitThatFits) {
  const BreakCase cases[] = {
      // Accented letters make one unbroken word of two-column units.
      {"ja", "éééééé", 5, {"éé\n", "éé\n", "éé\n"}},
      {"ja", "éé éé", 5, {"éé \n", "éé\n"}},
      {"ko", "aéaéa", 4, {"aéa\n", "éa\n"}},
      {"zh", "abcdéfg", 5, {"abcd\n", "éfg\n"}},
      // Narrower than one unit: one unit a line, so the breaking advances.
      {"ja", "éé", 1, {"é\n", "é\n"}},
      {"ja", "日本", 1, {"日\n", "本\n"}},
      {"ja", "日本", 2, {"日\n", "本\n"}},
      // A lone ideograph that fills the width is cut, not repeated.
      {"ja", "日 本", 2, {"日\n", " \n", "本\n"}},
      // Mathematical letters: surrogate pairs of four columns, no breaks.
      {"ja",
       "\xf0\x9d\x90\x80\xf0\x9d\x90\x81\xf0\x9d\x90\x82",
       6,
       {"\xf0\x9d\x90\x80\n", "\xf0\x9d\x90\x81\n", "\xf0\x9d\x90\x82\n"}},
      {"ja",
       "\xf0\x9d\x90\x80\xf0\x9d\x90\x81",
       3,
       {"\xf0\x9d\x90\x80\n", "\xf0\x9d\x90\x81\n"}},
      {"ja",
       "a\xf0\x9d\x90\x80\xf0\x9d\x90\x81",
       5,
       {"a\xf0\x9d\x90\x80\n", "\xf0\x9d\x90\x81\n"}},
      // The cut that takes the paragraph's line feed keeps it in the line.
      {"ja", "ééé\nx", 7, {"ééé\n\n", "x\n"}},
      {"ja", "ééé\nx", 6, {"ééé\n", "\n", "x\n"}},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " '" + c.text + "' at " +
                 std::to_string(c.width));
    setBreakTraceOn(true);
    std::unique_ptr<LineList> lines;
    std::string trace =
        diagnosticsOf(icu::Locale(c.locale), u(c.text), c.width, &lines);
    ASSERT_TRUE(lines);
    EXPECT_EQ(c.lines, utf8Lines(*lines));
    Invariants invariants = checkInvariants(icu::Locale(c.locale), u(c.text),
                                            c.width, *lines, trace);
    EXPECT_TRUE(invariants.hold) << invariants.why;
  }
}

// One unbroken word of one- and two-column units, among them the last
// ASCII unit and the first above it, cut at every width: each line must be
// the longest run that fits, wherever the units fall in the blocks that the
// breaking measures together.
TEST_F(TextBreakingTest, CjkHardCutsOfALongWordTakeTheLongestRunThatFits) {
  const UChar kinds[] = {u'a', 0x00E9, 0x007F, 0x0080, u'z', 0x0101};
  std::mt19937 random(11);
  icu::UnicodeString word;
  for (int i = 0; i < 300; ++i)
    word.append(kinds[std::uniform_int_distribution<int>(0, 5)(random)]);
  const icu::Locale japanese("ja");
  for (int width = 1; width <= 90; ++width) {
    SCOPED_TRACE("width " + std::to_string(width));
    std::vector<std::string> expected;
    for (int start = 0; start < word.length();) {
      int end = start;
      int columns = 0;
      while (end < word.length() &&
             columns + (word.charAt(end) > 0x7F ? 2 : 1) <= width)
        columns += word.charAt(end++) > 0x7F ? 2 : 1;
      if (end == start)
        ++end;
      expected.push_back(utf8(icu::UnicodeString(word, start, end - start)) +
                         "\n");
      start = end;
    }
    std::unique_ptr<LineList> lines = breakText(japanese, word, width);
    ASSERT_TRUE(lines);
    ASSERT_EQ(expected, utf8Lines(*lines));
  }
}

TEST_F(TextBreakingTest, WidthBelowOneBreaksLikeWidthOne) {
  for (int width : {0, -1, -80}) {
    std::unique_ptr<LineList> lines =
        breakText(icu::Locale("en"), u("ab c"), width);
    ASSERT_TRUE(lines);
    EXPECT_EQ((std::vector<std::string>{"a\n", "b\n", " \n", "c\n"}),
              utf8Lines(*lines));
  }
}

// --- The fast breaking against the reference -----------------------------

TEST_F(TextBreakingTest, MatchesTheReferenceOnGeneratedTexts) {
  const char* const locales[] = {"en", "de", "fr", "ja", "ko", "zh", "zh_TW"};
  TextGenerator generator(20240601);
  std::mt19937 widths(7);
  int compared = 0;
  int undefined = 0;
  for (int round = 0; round < 1400; ++round) {
    icu::Locale locale(locales[round % 7]);
    icu::UnicodeString text = u(generator.text(1 + round % 40));
    int width = 1 + std::uniform_int_distribution<int>(0, 119)(widths);
    if (round % 5 == 0)
      width = 1 + round % 12;
    SCOPED_TRACE(std::string(locale.getName()) + " width " +
                 std::to_string(width) + " '" + utf8(text) + "'");
    setBreakTraceOn(true);
    std::unique_ptr<LineList> lines;
    std::string trace = diagnosticsOf(locale, text, width, &lines);
    ASSERT_TRUE(lines);
    ReferenceBreak reference = referenceBreakText(locale, text, width);
    if (reference.defined) {
      ++compared;
      ASSERT_TRUE(reference.succeeded);
      ASSERT_EQ(utf8Lines(reference.lines), utf8Lines(*lines));
      ASSERT_EQ(reference.trace, trace);
    } else {
      ++undefined;
      Invariants invariants =
          checkInvariants(locale, text, width, *lines, trace);
      ASSERT_TRUE(invariants.hold) << invariants.why;
    }
  }
  // Both kinds must have been met for the comparison to mean anything.
  EXPECT_GT(compared, 700);
  EXPECT_GT(undefined, 50);
}

}  // namespace
