// Why a text gave no display lines, carried from the breaking to the line
// that says so.
#ifndef RUVO_CONSOLE_BREAK_FAILURE_H_
#define RUVO_CONSOLE_BREAK_FAILURE_H_

#include <string>

#include <unicode/utypes.h>

/// Why a text could not be broken into display lines.
class BreakFailure {
 public:
  /// The ways a breaking fails.
  enum class Kind {
    none,        ///< It did not fail.
    noMemory,    ///< Memory ran out.
    noIterator,  ///< ICU could not make its line iterator.
    emptyText,   ///< The text holds nothing to show.
  };

  /// No failure.
  BreakFailure() = default;
  /// A failure of `kind`; `status` is ICU's error of an iterator it could
  /// not make.
  explicit BreakFailure(Kind kind, UErrorCode status = U_ZERO_ERROR);

  /// The way it failed.
  Kind kind() const { return failureKind; }
  /// The reason in words: the system's for memory ("Cannot allocate
  /// memory"), "the text is empty", or ICU's error of the iterator.
  std::string reason() const;

 private:
  Kind failureKind = Kind::none;
  UErrorCode status = U_ZERO_ERROR;
};

#endif  // RUVO_CONSOLE_BREAK_FAILURE_H_
