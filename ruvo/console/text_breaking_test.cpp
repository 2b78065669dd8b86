#include "text_breaking.h"

#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/utf16.h>

#include "diagnostics.h"
#include "license_context.h"
#include "process_state_guard.h"
#include "test_support.h"
#include "text_breaking_reference_test.h"
#include "unicode_text.h"

namespace {

using testing_support::TempDir;
using testing_support::utf8;

icu::UnicodeString u(const std::string& utf8) {
  return icu::UnicodeString::fromUTF8(utf8);
}

std::vector<std::string> utf8Lines(const LineList& lines) {
  std::vector<std::string> result;
  for (const icu::UnicodeString& line : lines)
    result.push_back(utf8(line));
  return result;
}

// Options back to their start-up values and diagnostics on standard error,
// before and after each test, so that no test sees another's switches.
class TextBreakingTest : public ::testing::Test {
 protected:
  // Runs `breakText` with the diagnostics going to a file and returns what
  // it wrote there.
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

  testing_support::ProcessStateGuard processState;
  TempDir dir;
};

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

TEST_F(TextBreakingTest, DisplayWidthCountsCodeUnitsTwiceAboveAsciiInCjk) {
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
    SCOPED_TRACE(std::string(c.locale) + " '" + c.text + "'");
    EXPECT_EQ(c.width, displayWidth(icu::Locale(c.locale), u(c.text)));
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

TEST_F(TextBreakingTest, TracesEveryStepOnlyWhenAskedTo) {
  const icu::UnicodeString text = u("ab\ncd");
  setDiagnosticsOn(true);
  EXPECT_EQ("", diagnosticsOf(icu::Locale("en"), text, 80));

  setDiagnosticsOn(false);
  setBreakTraceOn(true);
  const char* const step = "DEBUG: -------------------\n";
  EXPECT_EQ(std::string(step) +
                "DEBUG: start   : 0\nDEBUG: end     : 0\n"
                "DEBUG: nextPos : 3\n" +
                step +
                "DEBUG: start   : 0\nDEBUG: end     : 3\n"
                "DEBUG: nextPos : 5\n"
                "DEBUG: Got string 1: 'ab'\n" +
                step +
                "DEBUG: start   : 3\nDEBUG: end     : 3\n"
                "DEBUG: nextPos : 5\n" +
                step +
                "DEBUG: start   : 3\nDEBUG: end     : 5\n"
                "DEBUG: nextPos : -1\n"
                "DEBUG: Got string 3: 'cd'\n",
            diagnosticsOf(icu::Locale("en"), text, 80));

  // A wrapped line and a hard cut are both lines of the second kind.
  std::string trace =
      diagnosticsOf(icu::Locale("en"), u("abcd abcdefghijklmnop"), 10);
  EXPECT_NE(std::string::npos, trace.find("Got string 2: 'abcd '\n"));
  EXPECT_NE(std::string::npos, trace.find("Got string 2: 'abcdefghij'\n"));
  EXPECT_NE(std::string::npos, trace.find("Got string 3: 'klmnop'\n"));
}

TEST_F(TextBreakingTest, FollowsTheContextsCurrentLocale) {
  TempDir licenses;
  for (const char* name : {"LA_en", "LI_en", "LA_ja", "LI_ja"})
    ASSERT_TRUE(testing_support::writeUtf16File(licenses.file(name), "x"));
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

// Texts of the kinds a licence holds and of the kinds that stress the
// breaking: words of any length, blank lines, carriage returns, tabs,
// ideographs, Hangul, accented and combining Latin, supplementary
// characters, with and without a final line feed.
class TextGenerator {
 public:
  explicit TextGenerator(unsigned seed) : random(seed) {}

  std::string text(int pieces) {
    std::string result;
    for (int i = 0; i < pieces; ++i)
      result += piece();
    if (pick(2) == 0)
      result += "\n";
    return result;
  }

 private:
  int pick(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random);
  }

  std::string word(const std::vector<std::string>& letters, int maxLength) {
    std::string result;
    int length = 1 + pick(maxLength);
    for (int i = 0; i < length; ++i)
      result += letters[pick(static_cast<int>(letters.size()))];
    return result;
  }

  std::string piece() {
    static const std::vector<std::string> ascii = {
        "a", "b", "e", "n", "o", "r", "s", "t", "x", "Z", "1", "9"};
    static const std::vector<std::string> accented = {
        "é", "ü", "ß", "ø", "Å", "ç", "e\xcc\x81", "ł"};
    static const std::vector<std::string> ideographs = {
        "日", "本", "語", "の", "文", "章", "で", "す",
        "、", "。", "「", "」", "カ", "ー", "中", "国"};
    static const std::vector<std::string> hangul = {"한", "국", "어", "문",
                                                    "장"};
    static const std::vector<std::string> supplementary = {
        "\xf0\xa0\x80\x80", "\xf0\x9f\x98\x80", "\xf0\x9d\x90\x80",
        "\xf0\x9d\x90\x81"};
    switch (pick(16)) {
      case 0:
      case 1:
      case 2:
        return word(ascii, 9) + " ";
      case 3:
        return word(ascii, 60);
      case 4:
        return word(accented, 8) + " ";
      case 5:
        return word(ascii, 4) + word(accented, 4) + word(ascii, 4);
      case 6:
      case 7:
        return word(ideographs, 12);
      case 8:
        return word(hangul, 5) + " ";
      case 9:
        return word(supplementary, 5 + pick(2) * 30);
      case 10:
        return "\n";
      case 11:
        return "\n\n";
      case 12:
        return "\r\n";
      case 13:
        return std::string(1 + pick(4), ' ');
      case 14:
        return pick(2) ? "\t" : "-";
      default:
        return word(ascii, 6) + ", ";
    }
  }

  std::mt19937 random;
};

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

// --- Breaking on demand -------------------------------------------------

// Asked for in steps of any size, forwards, again and backwards, the lines
// come out as breakText gives them, trace and all, and never more of them
// are broken than the line asked for: a stopped breaking goes on exactly
// where it stopped.
TEST_F(TextBreakingTest, LazyLinesBreakOnlyAsFarAsAskedAndAsBreakTextDoes) {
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
    EXPECT_EQ(wholeTrace, testing_support::readFile(name));
    ASSERT_FALSE(HasFailure());
  }
}

// Every unit of the text, line feeds included, lies in exactly one line:
// the one whose start is the last at or before it. LazyLines breaks only as
// far as the unit asked for.
TEST_F(TextBreakingTest, EachUnitIsHeldByTheLineItLiesIn) {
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

TEST_F(TextBreakingTest, LazyLinesOfAnEmptyTextFailAsBreakTextDoes) {
  setDiagnosticsOn(true);
  const std::string name = dir.file("lazy.txt");
  openDebugFile(name);
  EXPECT_FALSE(LazyLines::start(icu::Locale("en"), icu::UnicodeString(), 80));
  openDebugFile("");
  EXPECT_EQ(diagnosticsOf(icu::Locale("en"), icu::UnicodeString(), 80),
            testing_support::readFile(name));
  EXPECT_NE(std::string::npos,
            testing_support::readFile(name).find("vector of size 0"));
}

// --- The compact line list ----------------------------------------------

// Each line by every way of reading it: index, iterator and copyLine.
std::vector<std::string> linesReadEveryWay(const LineList& lines) {
  std::vector<std::string> byIndex, byIterator, byCopy;
  for (size_t i = 0; i < lines.size(); ++i)
    byIndex.push_back(utf8(lines[i]));
  for (const icu::UnicodeString& line : lines)
    byIterator.push_back(utf8(line));
  icu::UnicodeString reused;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines.copyLine(i, reused));
    byCopy.push_back(utf8(reused));
  }
  EXPECT_EQ(byIndex, byIterator);
  EXPECT_EQ(byIndex, byCopy);
  return byIndex;
}

// Runs of empty lines, of lines of hundreds of units and of thousands, and
// hard cuts among them: the positions of 64 lines at a time are stored in
// one, two or four bytes each by how far they spread.
TEST_F(TextBreakingTest, LineListHoldsEveryLineWhateverTheSpanOfItsNeighbours) {
  std::string text;
  std::vector<std::string> expected;
  auto addLines = [&](int count, int length, char letter) {
    for (int i = 0; i < count; ++i) {
      std::string line(static_cast<size_t>(length), letter);
      text += line + "\n";
      expected.push_back(line + "\n");
    }
  };
  addLines(200, 0, 'x');
  addLines(100, 300, 'b');
  addLines(70, 1500, 'c');
  addLines(3, 0, 'x');
  // One word of 5000 units: two hard cuts, then the rest with its line feed.
  text += std::string(5000, 'd') + "\n";
  expected.push_back(std::string(2000, 'd') + "\n");
  expected.push_back(std::string(2000, 'd') + "\n");
  expected.push_back(std::string(1000, 'd') + "\n");
  addLines(130, 7, 'e');
  text += "tail";
  expected.push_back("tail\n");

  std::unique_ptr<LineList> lines = breakText(icu::Locale("en"), u(text), 2000);
  ASSERT_TRUE(lines);
  EXPECT_EQ(expected.size(), lines->size());
  EXPECT_EQ(expected, linesReadEveryWay(*lines));
  EXPECT_EQ(expected.front(), utf8(lines->front()));
  EXPECT_EQ(expected.back(), utf8(lines->back()));

  // The same lines appended one by one.
  LineList appended;
  for (const std::string& line : expected)
    ASSERT_TRUE(appended.push_back(u(line)));
  EXPECT_EQ(expected, linesReadEveryWay(appended));
}

TEST_F(TextBreakingTest, LineListKeepsItsLinesWhenTheTextChangesOrGoes) {
  std::unique_ptr<icu::UnicodeString> text(
      new icu::UnicodeString(u(std::string(100, 'a') + "\nshort\nend")));
  std::unique_ptr<LineList> lines = breakText(icu::Locale("en"), *text, 80);
  ASSERT_TRUE(lines);
  const std::vector<std::string> before = linesReadEveryWay(*lines);
  text->setCharAt(0, u'Z');
  text->append(u(" and more"));
  EXPECT_EQ(before, linesReadEveryWay(*lines));
  text.reset();
  EXPECT_EQ(before, linesReadEveryWay(*lines));
  EXPECT_EQ(std::string(80, 'a') + "\n", before[0]);
}

TEST_F(TextBreakingTest, LineListLinesAreCopiesThatChangeNothingInTheList) {
  std::unique_ptr<LineList> lines =
      breakText(icu::Locale("en"), u("one\ntwo"), 80);
  ASSERT_TRUE(lines);
  for (icu::UnicodeString& line : *lines)
    line.append(u("!"));
  icu::UnicodeString first = (*lines)[0];
  first.truncate(0);
  EXPECT_EQ((std::vector<std::string>{"one\n", "two\n"}),
            linesReadEveryWay(*lines));
}

TEST_F(TextBreakingTest, LineListHasNoLineOutOfRangeAndMovesItsLinesAway) {
  std::unique_ptr<LineList> lines =
      breakText(icu::Locale("en"), u("ab\ncd"), 80);
  ASSERT_TRUE(lines);
  icu::UnicodeString line = u("left over");
  EXPECT_FALSE(lines->copyLine(2, line));
  EXPECT_TRUE(line.isEmpty());
  EXPECT_TRUE((*lines)[2].isEmpty());
  EXPECT_TRUE(lines->end() == std::next(lines->begin(), 2));

  LineList moved(std::move(*lines));
  EXPECT_TRUE(lines->empty());
  EXPECT_TRUE(LineList().empty());
  EXPECT_TRUE(LineList().back().isEmpty());
  LineList assigned;
  assigned = std::move(moved);
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ((std::vector<std::string>{"ab\n", "cd\n"}),
            linesReadEveryWay(assigned));
}

TEST_F(TextBreakingTest, LineListTakesOnlyRangesThatFollowEachOtherInItsUnits) {
  LineList lines;
  EXPECT_FALSE(lines.addRange(0, true));
  ASSERT_TRUE(lines.shareUnits(u("abc\ndef")));
  EXPECT_TRUE(lines.addRange(4, false));
  EXPECT_FALSE(lines.addRange(3, true));
  EXPECT_FALSE(lines.addRange(8, true));
  EXPECT_TRUE(lines.addRange(7, true));
  EXPECT_TRUE(lines.push_back(u("ghi")));
  EXPECT_TRUE(lines.addRange(7 + 3, true));
  lines.compact();
  EXPECT_EQ((std::vector<std::string>{"abc\n", "def\n", "ghi", "\n"}),
            linesReadEveryWay(lines));

  // A new text starts the list over; a bogus one is an empty one.
  ASSERT_TRUE(lines.shareUnits(icu::UnicodeString()));
  EXPECT_TRUE(lines.empty());
  icu::UnicodeString bogus;
  bogus.setToBogus();
  ASSERT_TRUE(lines.shareUnits(bogus));
  EXPECT_TRUE(lines.addRange(0, true));
  EXPECT_EQ(std::vector<std::string>{"\n"}, linesReadEveryWay(lines));
}

}  // namespace
