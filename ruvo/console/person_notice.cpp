/*
 * Joins the rows breakText makes into one string, or, for a log or a null result, keeps the line
 * whole and derives its row count from its display width.
 */
#include "person_notice.h"

#include <memory>

#include <unicode/unistr.h>

#include "display_width.h"
#include "line_list.h"
#include "text_breaking.h"

PersonNotice noticeFor(const icu::Locale& locale, const std::string& line,
                       int width, bool onTerminal) {
  PersonNotice notice;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(line);
  if (onTerminal) {
    if (std::unique_ptr<LineList> rows = breakText(locale, text, width)) {
      // Each row already ends with its line feed, and toUTF8String appends, so none is added here.
      for (const icu::UnicodeString& row : *rows)
        row.toUTF8String(notice.text);
      notice.rows = static_cast<int>(rows->size());
      return notice;
    }
  }
  notice.text = line + "\n";
  // As the terminal wraps it: a full row goes on to the next.
  const int columns = displayWidth(locale, text);
  // Rounds up: 81 columns at width 80 give (81 + 79) / 80 = 2 rows. An empty line still takes one
  // row, and a width of 0 never divides.
  notice.rows = width > 0 && columns > 0 ? (columns + width - 1) / width : 1;
  return notice;
}
