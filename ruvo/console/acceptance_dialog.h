// The acceptance dialog: the licence agreement page by page on the
// terminal, and the user's answer to it.
#ifndef RUVO_CONSOLE_ACCEPTANCE_DIALOG_H_
#define RUVO_CONSOLE_ACCEPTANCE_DIALOG_H_

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "answer_reader.h"
#include "dialog_output.h"
#include "dialog_texts.h"
#include "person_notice.h"
#include "screen_layout.h"

class LicenseContext;
class PersonLines;

/// The streams of one dialog; they must outlive it.
struct DialogStreams {
  /// The answers.
  std::istream& in;
  /// The screens, the prompts and the echo of the answers.
  std::ostream& out;
  /// The lines for the person: where the answers come from, that the
  /// window is too small for the dialog, why it ended without an answer.
  std::ostream& err;
  /// True when the caller started ruvo with standard output closed and
  /// `out` writes to the /dev/null that took its place: every screen then
  /// fails as a write to a closed descriptor does.
  bool outClosed = false;
  /// True when `err` is a terminal: the lines for the person there are
  /// broken to its width, and the dialog waits for Enter behind the line
  /// that says the window is too small.
  bool errIsTerminal = false;
  /// True when `out` is a terminal.
  bool outIsTerminal = false;
  /// True when the answers come from an input that is no terminal while a
  /// terminal shows the dialog: the person is told so before the first
  /// screen (which, when `out` and `err` are terminals, leaves room for the
  /// line), and again when the input ends.
  bool answersBypassTerminal = false;
};

/// One run of the dialog on a licence context: screens of the agreement, a
/// prompt under each, and the user's decision.
class AcceptanceDialog {
 public:
  /// Takes the user's language from the context, reads the answers from
  /// and shows the screens on `streams`, opens the -cmdlog answer log and
  /// measures the terminal.
  AcceptanceDialog(LicenseContext& context, const DialogStreams& streams);
  AcceptanceDialog(const AcceptanceDialog&) = delete;
  AcceptanceDialog& operator=(const AcceptanceDialog&) = delete;

  /// Shows the agreement and takes answers: 9 accepted, 3 declined or no
  /// answer to be had (end of input, a read error or a screen that could
  /// not be written, then said in one line on the error stream), 11 licence
  /// text not loaded, 23 a text not broken into lines. The context keeps
  /// the language shown last.
  int run();

  /// Reads one answer as AnswerReader::read does.
  void readInput(char* buffer, int size) { answers.read(buffer, size); }
  /// True once no further answer can be read from the dialog's input.
  bool inputEnded() const { return answers.ended(); }
  /// True once a write to the dialog's output failed: nothing the dialog
  /// shows reaches anyone, so no answer is read any more.
  bool outputFailed() const { return output.failed(); }

  /// Switches the context between the user's language and English; false
  /// (nothing done) when the user's language is English.
  bool toggleLanguage();
  /// The continue prompt with the choices to print, to read the
  /// non-Venroth terms (when present) and to switch the language.
  icu::UnicodeString buildChoicePrompt();
  /// Pages the non-Venroth terms as pageNonVenrothTerms does.
  bool showNonVenrothTerms();

 private:
  /// The numbered answers of the prompt, by the number the user types. An
  /// answer without a number reads as none; any other number chooses
  /// nothing either.
  enum class Answer {
    none = 0,                 ///< No choice: the prompt again.
    accept = 1,               ///< Accept the agreement.
    decline = 2,              ///< Decline it, after a confirmation.
    print = 3,                ///< Print the agreement.
    readNonVenrothTerms = 4,  ///< Page through the non-Venroth terms.
    switchLanguage = 5,       ///< Between the user's language and English.
    previousScreen = 99,      ///< Back one screen.
  };

  /// What comes after an answer; the last four end the screens of a load.
  enum class Next {
    promptAgain,       ///< The same prompt, without the text again.
    showScreen,        ///< The screen from the current start, then a prompt.
    decided,           ///< The user accepted or declined.
    languageSwitched,  ///< A load in the other language is due.
    answersStopped,    ///< The input ended or a screen could not be written.
    breakFailed,       ///< The licence text could not be broken further.
  };

  /// Where the screens of one load stand.
  struct Paging {
    ScreenLayout layout = {};  ///< The rows of a screen.
    int promptHeight = 0;      ///< Rows of the taller prompt.
    size_t pageStart = 0;      ///< First licence line of the screen.
    size_t pageEnd = 0;        ///< Behind the last licence line shown.
    /// The prompt of the screen.
    DialogTexts::Prompt prompt = DialogTexts::Prompt::choices;
  };

  /// Loads the licence text and breaks it and the prompts, each prompt made
  /// right before it is broken; false with the failure in `texts`.
  bool loadTexts(DialogTexts& texts);
  /// Pages through the texts of one load from its first screen; sets
  /// `result` when the user decides. One of the four ends of Next.
  Next showScreens(DialogTexts& texts, int& result);
  /// Measures the window again when the dialog follows it; on a new width
  /// breaks the texts again, keeping the screen's first unit on it; lays
  /// the screen out for the height. False when a text could not be broken
  /// again.
  bool followWindow(DialogTexts& texts, Paging& paging);
  /// The prompt height and the layout of the screens for the terminal's
  /// size.
  void layOutScreens(const DialogTexts& texts, Paging& paging);
  /// Finds the licence lines of the screen from `paging.pageStart`, its end
  /// and its prompt. False when the text could not be broken that far.
  bool findScreenLines(DialogTexts& texts, Paging& paging);
  /// The numbered answer that `answer` reads as.
  static Answer answerOf(const char* answer);
  /// True when `answer` is exactly the number of `expected`, nothing
  /// around it.
  static bool isExactly(const char* answer, Answer expected);
  /// Acts on an answer that is not Enter.
  Next takeChoice(Answer answer, DialogTexts& texts, Paging& paging,
                  int& result);
  /// Asks until the user confirms the decline, accepts, or goes back.
  Next confirmDecline(const LineList& confirmLines, int& result);
  /// Writes the printer error message, broken to the terminal's width.
  void writePrinterError();

  /// The lines for the person in the language of the dialog.
  const PersonLines& personLines() const;
  /// Says before the first screen, when the answers bypass the terminal,
  /// that they come from standard input; the first screen then leaves
  /// room for the line where both streams show on the terminal.
  void sayWhereTheAnswersComeFrom();
  /// Once a run, when the dialog follows a window too small for the
  /// screen about to be shown, says so before it and, where the person
  /// answers at the terminal that shows the line, waits for Enter and
  /// measures the window again. Next::showScreen to go on, else the end of
  /// the screens (the input ended, a text could not be broken again).
  Next sayIfWindowTooSmall(DialogTexts& texts, Paging& paging);
  /// The line that says how many rows and columns the dialog needs, with
  /// the rows at 80 columns where it still fits the window so.
  PersonNotice windowTooSmallNotice(const DialogTexts& texts,
                                    int promptHeight) const;
  /// Says on the error stream that `text` could not be broken, and why
  /// (23).
  void sayBreakFailed(const std::string& text, const std::string& reason);
  /// Says on the error stream, in the language of the dialog (broken to
  /// the window's width on a terminal), why no answer was taken: 3.
  int sayNotAccepted();

  LicenseContext& context;
  bool hasOtherLanguage;
  icu::Locale userLocale;
  icu::Locale englishLocale;
  icu::Locale* currentLocale;
  std::ostream& errors;
  bool errorsOnTerminal;
  bool screensOnTerminal;
  bool answersBypassTerminal;
  DialogOutput output;
  AnswerReader answers;
  // The line about a window too small for the dialog has been written.
  bool windowTooSmallSaid = false;
  // Rows above the next screen that it leaves for a line the person must
  // see with it.
  int rowsAboveScreen = 0;
};

/// Shows the agreement of the context's language on `streams` and asks for
/// a decision: 9 accepted, 3 declined (or no answer to be had), 11 licence
/// text not loaded, 23 a text not broken into lines.
int runAcceptanceDialog(LicenseContext& context, const DialogStreams& streams);

#endif  // RUVO_CONSOLE_ACCEPTANCE_DIALOG_H_
