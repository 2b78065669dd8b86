#include "person_notice.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "display_width.h"
#include "test_support.h"

using namespace testing_support;

namespace {

const std::string englishLine =
    "ruvo: the answers are read from standard input, not from the terminal; "
    "run ruvo with </dev/tty to answer at the terminal";

int columns(const icu::Locale& locale, const std::string& row) {
  return displayWidth(locale, icu::UnicodeString::fromUTF8(row));
}

// On a terminal every row is narrower than the window, words stay whole,
// and the rows said are the rows written; nothing is lost or added but the
// line feeds.
TEST(PersonNotice, OnATerminalIsBrokenToTheWindowWithItsRowsCounted) {
  const struct {
    const char* locale;
    std::string line;
  } cases[] = {
      {"en", englishLine},
      {"de",
       "ruvo: die Antworten werden von der Standardeingabe gelesen, nicht "
       "vom Terminal; starten Sie ruvo mit </dev/tty, um am Terminal zu "
       "antworten"},
      {"ja",
       "ruvo: \u5fdc\u7b54\u306f\u7aef\u672b\u304b\u3089\u3067\u306f\u306a"
       "\u304f\u6a19\u6e96\u5165\u529b\u304b\u3089\u8aad\u307f\u53d6\u3089"
       "\u308c\u307e\u3059"},
  };
  for (const auto& c : cases) {
    const icu::Locale locale(c.locale);
    for (int width : {20, 40, 80, 200}) {
      SCOPED_TRACE(std::string(c.locale) + " at " + std::to_string(width));
      const PersonNotice notice = noticeFor(locale, c.line, width, true);
      const std::vector<std::string> rows = splitLines(notice.text);
      ASSERT_EQ('\n', notice.text.back());
      EXPECT_EQ(static_cast<int>(rows.size()), notice.rows);
      std::string joined;
      for (const std::string& row : rows) {
        EXPECT_LT(columns(locale, row), width) << row;
        joined += row;
      }
      EXPECT_EQ(c.line, joined);
      if (width == 200) {
        EXPECT_EQ(1, notice.rows);
      }
    }
  }
  EXPECT_EQ(8, noticeFor(icu::Locale("en"), englishLine, 20, true).rows);
}

// A log keeps the line whole; its rows are those a terminal would wrap it
// into.
TEST(PersonNotice, ElsewhereIsOneLine) {
  const PersonNotice notice =
      noticeFor(icu::Locale("en"), englishLine, 80, false);
  EXPECT_EQ(englishLine + "\n", notice.text);
  EXPECT_EQ(2, notice.rows);
  EXPECT_EQ(1, noticeFor(icu::Locale("en"), "ruvo: x", 80, false).rows);
}

}  // namespace
