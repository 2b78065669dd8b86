// A line for the person at the terminal on the error stream, as it goes out:
// broken to the window's width where the stream is a terminal, whole where
// it is a log.
#ifndef RUVO_CONSOLE_PERSON_NOTICE_H_
#define RUVO_CONSOLE_PERSON_NOTICE_H_

#include <string>

#include <unicode/locid.h>

/// A line for the person, ready to be written.
struct PersonNotice {
  /// The bytes, every row ended by a line feed.
  std::string text;
  /// The rows it takes on the terminal.
  int rows = 0;
};

/// `line` (UTF-8, without a line feed) broken into rows narrower than
/// `width` columns by the line rules of `locale` when `onTerminal`, so that
/// no word is cut at the window's edge and its rows are known; as one row
/// otherwise, the line a log keeps. A line that cannot be broken goes out
/// whole, counted as the terminal would wrap it.
PersonNotice noticeFor(const icu::Locale& locale, const std::string& line,
                       int width, bool onTerminal);

#endif  // RUVO_CONSOLE_PERSON_NOTICE_H_
