// The acceptance dialog: the licence agreement page by page on the
// terminal, and the user's answer to it.
#ifndef RUVO_CONSOLE_ACCEPTANCE_DIALOG_H_
#define RUVO_CONSOLE_ACCEPTANCE_DIALOG_H_

#include <iostream>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "caller_file.h"
#include "lazy_lines.h"
#include "line_list.h"
#include "screen_layout.h"

class LicenseContext;

/// Size of every answer buffer: an answer holds at most 79 bytes.
const int answerBufferSize = 80;

/// The stream the dialog reads answers from: std::cin unless another was
/// set with setDialogStreams.
std::istream& dialogInput();
/// The stream the dialog writes its screens to: std::cout unless another
/// was set with setDialogStreams.
std::ostream& dialogOutput();
/// The stream of the lines that say why the dialog ended without an answer
/// and that a window is too small: std::cerr unless another was set with
/// setDialogStreams.
std::ostream& dialogErrors();
/// Points the dialog at other streams, so that a caller can drive it
/// without a terminal; they must outlive every dialog that uses them.
void setDialogStreams(std::istream& input, std::ostream& output,
                      std::ostream& errors = std::cerr);
/// Points the dialog back at std::cin, std::cout and std::cerr.
void resetDialogStreams();
/// Tells the dialog that the caller closed standard output (its descriptor
/// has been given to /dev/null since): a screen for std::cout then fails
/// as a write to a closed descriptor does, instead of vanishing unseen.
void noteStandardOutputClosed();

/// One run of the dialog on a licence context: screens of the agreement, a
/// prompt under each, and the user's decision.
class AcceptanceDialog {
 public:
  /// Takes the user's language from the context, opens the -cmdlog answer
  /// log and measures the terminal.
  explicit AcceptanceDialog(LicenseContext& context);
  /// Closes the answer log; the context keeps the language shown last.
  ~AcceptanceDialog();
  AcceptanceDialog(const AcceptanceDialog&) = delete;
  AcceptanceDialog& operator=(const AcceptanceDialog&) = delete;

  /// Shows the agreement and takes answers: 9 accepted, 3 declined or no
  /// answer to be had (end of input, a read error or a screen that could
  /// not be written, then said in one line on dialogErrors()), 11 licence
  /// text not loaded, 23 a text not broken into lines.
  int run();

  /// Reads one answer line into `buffer` (at most `size` - 1 bytes, the
  /// rest of a longer line dropped), echoes it when standard input is not
  /// interactive and logs it. At end of input or on a read error the answer
  /// is empty and inputEnded() is true from then on.
  void readInput(char* buffer, int size);
  /// True once no further answer can be read from the dialog's input.
  bool inputEnded() const;
  /// True once a write to the dialog's output failed: nothing the dialog
  /// shows reaches anyone, so no answer is read any more.
  bool outputFailed() const;

  /// Switches the context between the user's language and English; false
  /// (nothing done) when the user's language is English.
  bool toggleLanguage();
  /// The continue prompt with the choices to print, to read the
  /// non-Venroth terms (when present) and to switch the language.
  icu::UnicodeString buildChoicePrompt();
  /// Pages the non-Venroth terms until the user answers q; false when they
  /// cannot be loaded or broken (nothing shown). True also when the input
  /// ended inside the pager or its output failed (see inputEnded() and
  /// outputFailed()).
  bool showNonVenrothTerms();

 private:
  /// The numbered answers of the prompt, by the number the user types. An
  /// answer without a number reads as None; any other number chooses
  /// nothing either.
  enum class Answer {
    None = 0,                 ///< No choice: the prompt again.
    Accept = 1,               ///< Accept the agreement.
    Decline = 2,              ///< Decline it, after a confirmation.
    Print = 3,                ///< Print the agreement.
    ReadNonVenrothTerms = 4,  ///< Page through the non-Venroth terms.
    SwitchLanguage = 5,       ///< Between the user's language and English.
    PreviousScreen = 99,      ///< Back one screen.
  };

  /// Whether the screen has gone out yet, for the line about a terminal
  /// too small for it.
  enum class ScreenWritten { Not, Yes };

  /// What comes after an answer; the last four end the screens of a load.
  enum class Next {
    promptAgain,       ///< The same prompt, without the text again.
    showScreen,        ///< The screen from the current start, then a prompt.
    decided,           ///< The user accepted or declined.
    languageSwitched,  ///< A load in the other language is due.
    noMoreInput,       ///< No answer can be read any more.
    outputFailed,      ///< A screen or prompt could not be written.
    breakFailed,       ///< The licence text could not be broken further.
  };

  /// The texts of one load, and their lines for the terminal.
  struct ScreenTexts {
    icu::UnicodeString licenseText;  ///< Agreement and information.
    icu::UnicodeString acceptText;   ///< The accept message.
    icu::UnicodeString choicesText;  ///< The choice prompt as built.
    icu::UnicodeString confirmText;  ///< The confirmation of a decline.
    int width = 0;                   ///< The width the lines are broken to.
    /// Agreement and information, broken as far as the screens reach.
    std::unique_ptr<LazyLines> license;
    std::unique_ptr<LineList> accept;   ///< Prompt of the last screen.
    std::unique_ptr<LineList> choices;  ///< Prompt of the other screens.
    std::unique_ptr<LineList> confirm;  ///< Confirmation of a decline.
    int failure = 0;                    ///< 11 or 23 when the load failed.
    /// The text that could not be broken, for the line that says so.
    std::string unbroken = "licence text";
  };

  /// Where the screens of one load stand.
  struct Paging {
    ScreenLayout layout = {};          ///< The rows of a screen.
    int promptHeight = 0;              ///< Rows of the taller prompt.
    int pageStart = 0;                 ///< First licence line of the screen.
    int pageEnd = 0;                   ///< Behind the last licence line shown.
    const LineList* prompt = nullptr;  ///< The prompt of the screen.
  };

  /// Says on the error stream that `text` could not be broken (23).
  void sayBreakFailed(const std::string& text);
  /// Loads the licence text and breaks it and the prompts; false with
  /// `texts.failure` set when the text is missing or cannot be broken.
  bool loadScreens(ScreenTexts& texts);
  /// Breaks the licence text of `texts` to terminalWidth; false, after the
  /// diagnostic, with `texts.failure` set when it cannot be broken.
  bool breakLicense(ScreenTexts& texts);
  /// Breaks the prompt `text` (diagnostic name `name`) to terminalWidth
  /// into `lines`; false, after the diagnostic, with `texts.failure` set.
  bool breakPrompt(ScreenTexts& texts, const icu::UnicodeString& text,
                   const char* name, std::unique_ptr<LineList>& lines);
  /// Measures the window again when the dialog follows it; on a new width
  /// breaks the texts again and moves the screen's start to the line that
  /// now holds its first unit; lays the screen out for the height. False
  /// when a text could not be broken again.
  bool followWindow(ScreenTexts& texts, Paging& paging);
  /// The prompt height and the layout of the screens for the terminal's
  /// size.
  void layOutScreens(const ScreenTexts& texts, Paging& paging);
  /// Once a run, when the dialog follows a window too small for a screen,
  /// says so ahead of a screen that still fits (ScreenWritten::Not) or
  /// behind one that does not (ScreenWritten::Yes).
  void sayIfTerminalTooSmall(const ScreenTexts& texts, const Paging& paging,
                             ScreenWritten screenWritten);
  /// Says on dialogErrors() how many rows and columns the dialog needs.
  void sayTerminalTooSmall(const ScreenTexts& texts, int promptHeight);

  /// Pages through the texts of one load from its first screen; sets
  /// `result` when the user decides. One of the four ends of Next.
  Next showScreens(ScreenTexts& texts, int& result);
  /// The licence lines of the screen from `paging.pageStart`, with the
  /// filler rows under them, into `screen`; sets the end and the prompt of
  /// the screen. False when the text could not be broken that far.
  bool writeTextRows(std::ostream& screen, ScreenTexts& texts, Paging& paging);
  /// The rows between the text and the answer: the gap, the filler rows
  /// that align the prompts, and the prompt.
  void writePromptRows(std::ostream& screen, const Paging& paging);
  /// The numbered answer that `answer` reads as.
  static Answer answerOf(const char* answer);
  /// True when `answer` is exactly the number of `expected`, nothing
  /// around it.
  static bool isExactly(const char* answer, Answer expected);
  /// Acts on an answer that is not Enter.
  Next takeChoice(Answer answer, ScreenTexts& texts, Paging& paging,
                  int& result);
  /// Asks until the user confirms the decline, accepts, or goes back.
  Next confirmDecline(const LineList& confirmLines, int& result);
  /// Writes the printer error message, broken to the terminal's width.
  void writePrinterError();
  /// Records why the failed input gives no further answer; true for a read
  /// error (`readErrno` its errno, 0 when unknown), false for its end.
  bool noteInputEnd(int readErrno);
  /// Writes `bytes` to the dialog's output and flushes it; false, with the
  /// cause recorded, when they did not all arrive (then and ever after).
  bool deliver(const std::string& bytes);
  /// True once no further answer is taken: the output failed or the input
  /// ended.
  bool answersStopped() const;
  /// Why answersStopped(): Next::outputFailed or Next::noMoreInput.
  Next whyStopped() const;

  LicenseContext& context;
  bool hasOtherLanguage;
  icu::Locale userLocale;
  icu::Locale englishLocale;
  icu::Locale* currentLocale;
  CallerFile cmdLogStream;
  bool cmdLogOpen;
  // Why no further answer can be read, for the line on dialogErrors():
  // "end of standard input", or "error reading standard input: " and the
  // system's reason; empty while answers can be read.
  std::string inputEndCause;
  // "error writing standard output: " and the system's reason once a write
  // failed; empty while the output arrives.
  std::string outputFailureCause;
  // The line about a terminal too small for the dialog has been written.
  bool terminalTooSmallSaid = false;
};

/// Shows the agreement of the context's language and asks for a decision:
/// 9 accepted, 3 declined (or no answer to be had), 11 licence text not
/// loaded, 23 a text not broken into lines.
int runAcceptanceDialog(LicenseContext& context);

#endif  // RUVO_CONSOLE_ACCEPTANCE_DIALOG_H_
