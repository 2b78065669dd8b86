// The lines of a text broken only as far as they are asked for.
#ifndef RUVO_CONSOLE_LAZY_LINES_H_
#define RUVO_CONSOLE_LAZY_LINES_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "break_failure.h"
#include "line_list.h"

class LineBreaker;

/// The display lines of one text, broken only as far as they are asked
/// for, so that the first screen of a long licence is shown without
/// waiting for the breaking of the rest. Line by line they are the lines
/// breakText gives for the same text and width.
class LazyLines {
 public:
  /// Starts breaking `text` as breakText would and breaks its first line;
  /// null, after the diagnostics of breakText and with the reason in `why`
  /// when given, when the breaking cannot start or fails or the text gives
  /// no line. The lines share the buffer of `text`, which stays as it is.
  static std::unique_ptr<LazyLines> start(const icu::Locale& locale,
                                          const icu::UnicodeString& text,
                                          int width,
                                          BreakFailure* why = nullptr);
  /// Releases the lines and the breaking.
  ~LazyLines();
  LazyLines(const LazyLines&) = delete;
  LazyLines& operator=(const LazyLines&) = delete;

  /// True when line `index` exists, after breaking on to it; false behind
  /// the last line, and when the breaking failed (failed() tells which).
  bool hasLine(size_t index);
  /// Breaks the text to its end; false when the breaking failed.
  bool breakAll();
  /// True once a line could not be added (memory ran out, after its
  /// diagnostic): no further line comes. Memory is all that fails a
  /// breaking that has started.
  bool failed() const { return breakFailed; }
  /// The lines broken so far; every line once hasLine has been false.
  const LineList& lines() const { return list; }
  /// The index of the line that holds code unit `unit` of the text, after
  /// breaking on to it: a line's own line feed belongs to it. The number of
  /// lines when `unit` lies behind the text, or when the breaking failed
  /// (failed() tells which).
  size_t lineHolding(int32_t unit);
  /// Breaks the rest and hands over every line, leaving this empty; null
  /// when the breaking failed.
  std::unique_ptr<LineList> takeAll();

 private:
  LazyLines();

  LineList list;
  // Gone once the text is broken to its end or the breaking failed.
  std::unique_ptr<LineBreaker> breaker;
  bool breakFailed = false;
};

#endif  // RUVO_CONSOLE_LAZY_LINES_H_
