/*
 * Pins the English lines word for word and then holds the lines of each entry in the language set
 * to the same structure. The English lines, bound once for all tests here, are the standard of
 * comparison: a translation must differ from them in each text, yet keep the prefix, the numbers
 * and the system's reason. Because a lookup by code falls back to English, the loop also checks
 * which code came back, and the last test covers that fallback by itself.
 */
#include "person_lines.h"

#include <string>

#include <gtest/gtest.h>

#include "language_set.h"

namespace {

const PersonLines& english = PersonLines::of("en");

TEST(PersonLines, EnglishLinesSayWhatHappenedAsTheDialogSpellsIt) {
  EXPECT_EQ(
      "ruvo: the answers are read from standard input, not from the "
      "terminal; run ruvo with </dev/tty to answer at the terminal",
      english.answersFromInput());
  // widerRows stays at its default 0, so the line ends after the first size.
  EXPECT_EQ("ruvo: window too small: needs 17 rows at 20 columns",
            english.windowTooSmall(17, 20));
  EXPECT_EQ("ruvo: window too small: needs 17 rows at 20 columns, or 6 at 80",
            english.windowTooSmall(17, 20, 6, 80));
  using Cause = PersonLines::Cause;
  EXPECT_EQ(
      "ruvo: end of standard input: the license agreement was not "
      "accepted",
      english.notAccepted(Cause::endOfInput, "", false));
  EXPECT_EQ(
      "ruvo: end of standard input: the license agreement was not "
      "accepted; run ruvo with </dev/tty to answer at the terminal",
      english.notAccepted(Cause::endOfInput, "", true));
  // The system's reason stands between the cause and the outcome, each set off by a colon and a
  // space.
  EXPECT_EQ(
      "ruvo: error reading standard input: Input/output error: the "
      "license agreement was not accepted",
      english.notAccepted(Cause::readError, "Input/output error", false));
  EXPECT_EQ(
      "ruvo: error writing standard output: Broken pipe: the license "
      "agreement was not accepted",
      english.notAccepted(Cause::writeError, "Broken pipe", false));
}

// Every language of ruvo has lines of its own, each with the prefix, the
// numbers, the advice's </dev/tty and the system's reason as they are, on
// one line.
TEST(PersonLines, EveryLanguageHasItsOwnLinesWithTheFixedPartsUnchanged) {
  using Cause = PersonLines::Cause;
  // Both calls take the same 5, so that i runs over exactly the entries that were counted.
  for (unsigned i = 0; i < getLanguageCount(5); ++i) {
    const std::string code = getLanguageEntry(5, i)->code;
    SCOPED_TRACE(code);
    const PersonLines& lines = PersonLines::of(code);
    // A language without lines of its own would get the English ones and answer "en" here.
    EXPECT_EQ(code, lines.languageCode());
    const PersonLines::Texts& texts = lines.texts();
    const char* const all[] = {
        texts.answersFromInput, texts.useTerminal,
        texts.windowTooSmall,   texts.windowTooSmallOrWider,
        texts.endOfInput,       texts.readError,
        texts.writeError,       texts.notAccepted};
    const char* const englishTexts[] = {
        english.texts().answersFromInput, english.texts().useTerminal,
        english.texts().windowTooSmall,   english.texts().windowTooSmallOrWider,
        english.texts().endOfInput,       english.texts().readError,
        english.texts().writeError,       english.texts().notAccepted};
    // Index t pairs a text with its English counterpart, so both arrays must list the members in
    // the same order.
    for (size_t t = 0; t < sizeof all / sizeof all[0]; ++t) {
      // Must stop the test, since the comparisons below read the text through this pointer.
      ASSERT_NE(nullptr, all[t]);
      EXPECT_NE(std::string(), all[t]);
      if (code != "en") {
        EXPECT_NE(std::string(englishTexts[t]), all[t]);
      }
    }
    // None of 117, 20, 36 and 80 is contained in another, so finding each one proves that its own
    // placeholder was filled.
    const std::string made[] = {
        lines.answersFromInput(),
        lines.windowTooSmall(117, 20),
        lines.windowTooSmall(117, 20, 36, 80),
        lines.notAccepted(Cause::endOfInput, "", true),
        lines.notAccepted(Cause::readError, "Input/output error", false),
        lines.notAccepted(Cause::writeError, "Broken pipe", false),
    };
    for (const std::string& line : made) {
      EXPECT_EQ(0u, line.find("ruvo: ")) << line;
      EXPECT_EQ(std::string::npos, line.find('\n')) << line;
      // A brace left in the line would be a placeholder such as {3} that got no number.
      EXPECT_EQ(std::string::npos, line.find('{')) << line;
    }
    EXPECT_NE(std::string::npos, made[0].find("</dev/tty")) << made[0];
    EXPECT_NE(std::string::npos, made[1].find("117")) << made[1];
    EXPECT_NE(std::string::npos, made[1].find("20")) << made[1];
    for (const char* number : {"117", "20", "36", "80"})
      EXPECT_NE(std::string::npos, made[2].find(number)) << made[2];
    EXPECT_NE(std::string::npos, made[3].find("</dev/tty")) << made[3];
    EXPECT_NE(std::string::npos, made[4].find(": Input/output error"))
        << made[4];
    EXPECT_NE(std::string::npos, made[5].find(": Broken pipe")) << made[5];
    // Without the advice, the line ends with the words of the language.
    EXPECT_EQ(lines.notAccepted(Cause::endOfInput, "", false) + "; " +
                  texts.useTerminal,
              made[3]);
  }
}

// The lookup wants the exact code: "zh_CN" and "id" get English here, whereas createResource turns
// them into "zh" and "in".
TEST(PersonLines, ACodeOfNoLanguageOfRuvoGetsTheEnglishLines) {
  for (const char* code : {"", "xx", "EN", "zh_CN", "id"})
    EXPECT_STREQ("en", PersonLines::of(code).languageCode()) << code;
  EXPECT_STREQ("zh_TW", PersonLines::of("zh_TW").languageCode());
  EXPECT_STREQ("zh", PersonLines::of("zh").languageCode());
}

}  // namespace
