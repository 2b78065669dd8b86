// The texts of the dialog: a paged text following a new width where the
// reader was, and the licence and prompts of one load with their failures.
#include "dialog_texts.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include "debug_capture.h"
#include "default_locale.h"
#include "license_context.h"
#include "text_breaking_fixture_test.h"

using namespace testing_support;

namespace {

// Words of different lengths with a paragraph now and then, so that every
// width breaks them differently.
icu::UnicodeString prose() {
  // The word for i repeats one letter 1 + i % 7 times and ends with i itself, so no two are alike:
  // 1 gives "bb1", 17 gives "rrrr17" and, as a multiple of 17, ends its paragraph. The last word,
  // "qq120", is followed by a space, and the line feed added behind the loop closes the text.
  std::string text;
  for (int i = 1; i <= 120; ++i) {
    text += std::string(1 + i % 7, 'a' + i % 26) + std::to_string(i);
    text += i % 17 == 0 ? "\n" : " ";
  }
  return u(text + "\n");
}

using PagedTextTest = TextBreakingTest;

// Wherever the screen began, after the new width it begins with the line
// that holds the unit its first line began with; behind the text it stays
// behind. The lines are those of the whole text broken for the new width.
TEST_F(PagedTextTest, FollowsANewWidthWhereTheReaderWas) {
  const icu::Locale english("en_US");
  const icu::UnicodeString text = prose();
  // 1000 is no line number but stands for a screen behind the text; the others are lines at width
  // 20. The new widths take in a narrower one, the same one and wider ones.
  for (size_t first : {0, 1, 5, 12, 1000}) {
    for (int width : {11, 20, 37, 80}) {
      SCOPED_TRACE(::testing::Message()
                   << "screen from line " << first << ", width " << width);
      PagedText paged;
      ASSERT_TRUE(paged.breakFor(english, text, 20));
      size_t line = first == 1000 ? 0 : first;
      // Only after breakAll is the size the number of lines of the whole text, and so the index
      // just behind the last one.
      if (first == 1000) {
        ASSERT_TRUE(paged.lines().breakAll());
        line = paged.lines().lines().size();
      }
      ASSERT_TRUE(paged.lines().hasLine(line) || first == 1000);
      // startOf clamps an index beyond the lines broken so far, so hasLine has to break on to the
      // line first for this to be its real start.
      const int32_t unit = paged.lines().lines().startOf(line);

      ASSERT_TRUE(paged.followWidth(english, width, line));
      EXPECT_EQ(width, paged.width());
      LazyLines& lines = paged.lines();
      if (first == 1000) {
        ASSERT_TRUE(lines.breakAll());
        EXPECT_EQ(lines.lines().size(), line);
      } else {
        ASSERT_TRUE(lines.hasLine(line + 1));
        EXPECT_LE(lines.lines().startOf(line), unit);
        EXPECT_LT(unit, lines.lines().startOf(line + 1));
      }
      ASSERT_TRUE(lines.breakAll());
      std::unique_ptr<LineList> whole = breakText(english, text, width);
      ASSERT_TRUE(whole);
      EXPECT_EQ(utf8Lines(*whole), utf8Lines(lines.lines()));
    }
  }
}

TEST_F(PagedTextTest, AnEmptyTextCannotBePaged) {
  PagedText paged;
  EXPECT_FALSE(paged.breakFor(icu::Locale("en_US"), u(""), 20));
}

// Each test gets its own fixture, so errors begins empty and holds only what that test's calls
// wrote.
class DialogTextsTest : public TextBreakingTest {
 protected:
  DefaultLocale locale{"en_US"};
  std::ostringstream errors;
};

TEST_F(DialogTextsTest, ALicenceThatCannotBeLoadedIsElevenWithItsLine) {
  LicenseContext context(dir.path(), "/s", 5);
  DebugCapture debug;
  DialogTexts texts;
  EXPECT_FALSE(texts.loadLicense(context, 80, errors));
  EXPECT_EQ(11, texts.failure());
  EXPECT_EQ("ruvo: " + dir.file("LA_en") +
                " is missing: No such file or directory; the licence "
                "agreement cannot be shown\n",
            errors.str());
  EXPECT_NE(std::string::npos,
            debug.text().find("DEBUG: Error getting license text\n"));
}

TEST_F(DialogTextsTest, TextsThatCannotBeBrokenAreTwentyThreeAndNamed) {
  // Both files are there but give no text, so the load gets past the reading and fails in the
  // breaking: 23 instead of 11.
  writeUtf16File(dir.file("LA_en"), "");
  writeUtf16File(dir.file("LI_en"), "");
  LicenseContext context(dir.path(), "/s", 5);
  {
    DebugCapture debug;
    DialogTexts texts;
    EXPECT_FALSE(texts.loadLicense(context, 80, errors));
    EXPECT_EQ(23, texts.failure());
    EXPECT_EQ("licence text", texts.unbroken());
    EXPECT_EQ("the text is empty", texts.breakReason());
    EXPECT_NE(std::string::npos,
              debug.text().find("DEBUG: Failed breakText for license text\n"));
  }
  // The information stays empty: an agreement of one line is enough for the load, and the same
  // context finds the rewritten file.
  writeUtf16File(dir.file("LA_en"), "Agreement\n");
  const struct {
    DialogTexts::Prompt prompt;
    const char* key;
  } prompts[] = {
      {DialogTexts::Prompt::accept, "CLIACCMSG_KEY"},
      {DialogTexts::Prompt::choices, "CLICONTMSG_KEY"},
      {DialogTexts::Prompt::confirm, "CLICFMMSG_KEY"},
  };
  for (const auto& p : prompts) {
    SCOPED_TRACE(p.key);
    DialogTexts texts;
    ASSERT_TRUE(texts.loadLicense(context, 80, errors));
    EXPECT_EQ(0, texts.failure());
    DebugCapture debug;
    EXPECT_FALSE(texts.takePrompt(p.prompt, context.getLocale(), u("")));
    EXPECT_EQ(23, texts.failure());
    EXPECT_EQ(std::string("message ") + p.key, texts.unbroken());
    EXPECT_EQ("the text is empty", texts.breakReason());
    // Other diagnostics may come first, so the comparison starts at the last "DEBUG: " and runs to
    // the end: the line naming the key must close the output.
    EXPECT_EQ(std::string("DEBUG: Failed breakText for ") + p.key + "\n",
              debug.text().substr(debug.text().rfind("DEBUG: ")));
  }
  // Failures of breaking leave this stream empty; failure(), unbroken() and breakReason() tell
  // them.
  EXPECT_EQ("", errors.str());
}

// A new width breaks the licence and every prompt again; the same width
// leaves everything as it was.
TEST_F(DialogTextsTest, ANewWidthBreaksEveryTextAgain) {
  writeUtf16File(dir.file("LA_en"), utf8(prose()));
  writeUtf16File(dir.file("LI_en"), "");
  LicenseContext context(dir.path(), "/s", 5);
  const icu::Locale& english = context.getLocale();
  const icu::UnicodeString accept = u("You have read it all; answer 1 or 2.\n");
  const icu::UnicodeString choices =
      u("Press Enter to go on, or answer 1, 2, 3, 4, 5 or 99.\n");
  const icu::UnicodeString confirm = u("Really decline? 2 to decline.\n");
  DialogTexts texts;
  ASSERT_TRUE(texts.loadLicense(context, 40, errors));
  ASSERT_TRUE(texts.takePrompt(DialogTexts::Prompt::accept, english, accept));
  ASSERT_TRUE(texts.takePrompt(DialogTexts::Prompt::choices, english, choices));
  ASSERT_TRUE(texts.takePrompt(DialogTexts::Prompt::confirm, english, confirm));
  // The height is that of the tallest prompt, not the sum. At 40 the choices, 52 columns long,
  // take two lines and the other two, 36 and 29 long, one each; at 80 each fits on one line; at 20
  // the choices need three.
  EXPECT_EQ(2, texts.promptHeight());
  EXPECT_EQ(1, texts.promptHeightAt(english, 80));
  EXPECT_EQ(3, texts.promptHeightAt(english, 20));

  size_t firstLine = 3;
  ASSERT_TRUE(texts.license().lines().hasLine(firstLine));
  // An unchanged address shows that the list was kept for the same width and not replaced by an
  // equal one.
  const LineList* before = &texts.lines(DialogTexts::Prompt::accept);
  ASSERT_TRUE(texts.followWidth(english, 40, firstLine));
  EXPECT_EQ(3u, firstLine);
  EXPECT_EQ(before, &texts.lines(DialogTexts::Prompt::accept));

  ASSERT_TRUE(texts.followWidth(english, 20, firstLine));
  EXPECT_EQ(20, texts.width());
  // The text before the reader's line needs more lines at half the width, so the same place has a
  // higher index.
  EXPECT_LT(3u, firstLine);
  EXPECT_EQ(3, texts.promptHeight());
  const struct {
    DialogTexts::Prompt prompt;
    const icu::UnicodeString& text;
  } prompts[] = {{DialogTexts::Prompt::accept, accept},
                 {DialogTexts::Prompt::choices, choices},
                 {DialogTexts::Prompt::confirm, confirm}};
  for (const auto& p : prompts)
    EXPECT_EQ(utf8Lines(*breakText(english, p.text, 20)),
              utf8Lines(texts.lines(p.prompt)));
  EXPECT_EQ(0, texts.failure());
}

}  // namespace
