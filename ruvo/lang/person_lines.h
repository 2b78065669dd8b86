// The lines ruvo writes on standard error for the person at the terminal,
// in the language of the dialog: that the answers come from standard input,
// that the window is too small for the dialog, and that the licence was not
// accepted because no answer could be had. The failure lines meant for an
// installer's log are not among them: those stay English.
#ifndef RUVO_LANG_PERSON_LINES_H_
#define RUVO_LANG_PERSON_LINES_H_

#include <string>

/// The person's lines of one language. Every line begins with "ruvo: " and
/// has no line feed; paths, the </dev/tty of the advice and the system's
/// reasons are the same in every language.
class PersonLines {
 public:
  /// Why the dialog ended without a decision.
  enum class Cause {
    endOfInput,  ///< Standard input ended.
    readError,   ///< Standard input could not be read.
    writeError,  ///< Standard output could not be written.
  };

  /// The lines of the language whose code (a resource's, "de", "zh_TW")
  /// is `languageCode`; English for a code of no language of ruvo.
  static const PersonLines& of(const std::string& languageCode);

  /// The code of the language of these lines.
  const char* languageCode() const;
  /// That the answers are read from standard input and not from the
  /// terminal, with the advice to run ruvo with </dev/tty.
  std::string answersFromInput() const;
  /// That the window is too small: the dialog needs `rows` rows at
  /// `columns` columns, and, when `widerRows` is above 0, `widerRows` at
  /// `widerColumns`.
  std::string windowTooSmall(int rows, int columns, int widerRows = 0,
                             int widerColumns = 0) const;
  /// That the licence agreement was not accepted, for `cause`, with the
  /// system's `reason` behind a read or write error (nothing when empty),
  /// and, when `adviseTerminal`, the advice to run ruvo with </dev/tty.
  std::string notAccepted(Cause cause, const std::string& reason,
                          bool adviseTerminal) const;

  /// The texts of one language, each without the "ruvo: " prefix.
  struct Texts {
    /// The language code.
    const char* code;
    /// The answers come from standard input, not from the terminal.
    const char* answersFromInput;
    /// Run ruvo with </dev/tty to answer at the terminal.
    const char* useTerminal;
    /// The window is too small: {1} rows needed at {2} columns.
    const char* windowTooSmall;
    /// The same, or {3} rows at {4} columns.
    const char* windowTooSmallOrWider;
    /// The end of standard input.
    const char* endOfInput;
    /// An error reading standard input.
    const char* readError;
    /// An error writing standard output.
    const char* writeError;
    /// The licence agreement was not accepted.
    const char* notAccepted;
  };
  /// The texts these lines are made of.
  const Texts& texts() const { return *own; }

  /// Lines of `texts`, which must outlive them.
  explicit PersonLines(const Texts& texts) : own(&texts) {}

 private:
  const Texts* own;
};

#endif  // RUVO_LANG_PERSON_LINES_H_
