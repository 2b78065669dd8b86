// The breaking of text into display lines by ICU's line-break rules: the
// breaking loop, which can stop behind any line and go on from there, and
// breakText, which runs it over a whole text.
#ifndef RUVO_CONSOLE_TEXT_BREAKING_H_
#define RUVO_CONSOLE_TEXT_BREAKING_H_

#include <cstddef>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/localpointer.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

// The lines come as a LineList and are measured by displayWidth; a
// failure says why as a BreakFailure.
#include "break_failure.h"
#include "display_width.h"
#include "line_list.h"

class LicenseContext;

/// Breaks `text` into lines narrower than `width` columns under the line
/// rules of `locale`, cutting hard only a unit too wide by itself (by
/// `width` code units; in Korean, Japanese and Chinese behind the last code
/// unit that fits, at least one character, never inside a surrogate pair).
/// A width below 1 counts as 1. Null on failure (an empty text yields no
/// line), with the reason in `why` when given; the cost grows linearly with
/// the text. The lines share the buffer of `text` (which stays as it is):
/// they keep it alive, and a later change to `text` makes it a copy of its
/// own first.
std::unique_ptr<LineList> breakText(const icu::Locale& locale,
                                    const icu::UnicodeString& text, int width,
                                    BreakFailure* why = nullptr);
/// breakText under the context's current locale.
std::unique_ptr<LineList> breakText(const LicenseContext& context,
                                    const icu::UnicodeString& text, int width);

/// The state of one breaking: the text, its iterator, its width rule, the
/// list the lines go to, and how far it has come.
class LineBreaker {
 public:
  /// Breaks `text` to `width` columns (below 1 counts as 1) by the width
  /// rule of `locale`, into `lines`, which must already share the units of
  /// `text` and outlive the breaker.
  LineBreaker(const icu::Locale& locale, const icu::UnicodeString& text,
              int width, LineList& lines);
  LineBreaker(const LineBreaker&) = delete;
  LineBreaker& operator=(const LineBreaker&) = delete;

  /// Makes the iterator for the rules of `locale` and puts it at the start
  /// of the text; false, after its diagnostic and with the reason in `why`,
  /// when ICU cannot make one.
  bool begin(const icu::Locale& locale, BreakFailure& why);
  /// Breaks on until the list holds `lineLimit` lines or the text is done;
  /// false when a line could not be added, after its diagnostic.
  bool breakOn(size_t lineLimit);
  /// True once the last line of the text is in the list.
  bool done() const { return finished; }

 private:
  // Under the two-column rule: the units from `from` to `to` have been
  // measured, and `wideUnits` of them take two columns. The count serves
  // the candidates of one line start.
  struct Count {
    int from = -1;
    int to = 0;
    int wideUnits = 0;
  };

  // How a line came to its end; the trace names it by its number.
  enum class LineEnd {
    lineFeed = 1,  // at a line feed of the text, which it keeps
    wrap = 2,      // at the width, at a break opportunity or a hard cut
    textEnd = 3,   // at the end of the text
  };

  // `wide` chooses the width rule, so that the one-column rule counts
  // nothing.
  template <bool wide>
  bool run(size_t lineLimit);
  template <bool wide>
  bool candidateFits(int start, int nextPos, Count& count) const;
  template <bool wide>
  int hardCut(int start, int nextPos) const;
  bool emit(int start, int shownEnd, int rangeEnd, LineEnd end);
  static bool reportFailure(LineEnd end);

  // A copy that shares the buffer of the caller's text, held here because
  // the iterator reads the string it was given for as long as it runs.
  const icu::UnicodeString text;
  icu::LocalPointer<icu::BreakIterator> iterator;
  const UChar* units;
  int length;
  int width;
  bool wide;
  bool tracing;
  LineList& lines;

  // Where a stopped run goes on: where the line being built begins, how
  // far it has been accepted, the next break opportunity to try.
  int lineStart = 0;
  int acceptedEnd = 0;
  int nextOpportunity = 0;
  Count count;
  bool lineFeedAccepted = false;
  bool finished = false;
};

#endif  // RUVO_CONSOLE_TEXT_BREAKING_H_
