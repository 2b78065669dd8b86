#include "acceptance_dialog.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "codepage_stream.h"
#include "diagnostics.h"
#include "leading_number.h"
#include "license_context.h"
#include "person_lines.h"
#include "printing.h"
#include "result_codes.h"
#include "screen_composition.h"
#include "terminal_geometry.h"
#include "terms_pager.h"
#include "text_breaking.h"

namespace {

// The width the line about a window too small also names, when the window
// is narrower: a wider window needs fewer rows.
const int usualWidth = 80;

}  // namespace

AcceptanceDialog::AcceptanceDialog(LicenseContext& context,
                                   const DialogStreams& streams)
    : context(context),
      hasOtherLanguage(false),
      userLocale(context.getLocale()),
      englishLocale(icu::Locale::getEnglish()),
      currentLocale(&userLocale),
      errors(streams.err),
      errorsOnTerminal(streams.errIsTerminal),
      screensOnTerminal(streams.outIsTerminal),
      answersBypassTerminal(streams.answersBypassTerminal),
      output(streams.out, streams.outClosed),
      answers(streams.in, output) {
  // Only the language counts: English of any country has no other language.
  hasOtherLanguage = strcmp(englishLocale.getLanguage(),
                            context.getLocale().getLanguage()) != 0;
  measureTerminal();
}

int AcceptanceDialog::run() {
  sayWhereTheAnswersComeFrom();
  int result = resultDeclined;
  for (;;) {
    DialogTexts texts;
    if (!loadTexts(texts)) {
      if (texts.failure() == resultBreakFailed)
        sayBreakFailed(texts.unbroken(), texts.breakReason());
      return texts.failure();
    }
    switch (showScreens(texts, result)) {
      case Next::languageSwitched:
        continue;
      case Next::answersStopped:
        return sayNotAccepted();
      case Next::breakFailed:
        sayBreakFailed(texts.unbroken(), texts.breakReason());
        return resultBreakFailed;
      default:
        return result;
    }
  }
}

bool AcceptanceDialog::loadTexts(DialogTexts& texts) {
  if (!texts.loadLicense(context, terminalWidth, errors))
    return false;
  // Each text is made right before it is broken, and asks the context for
  // the resource anew: building the choice prompt switches the language
  // there and back, which replaces it, and a trace reads as the accept
  // message broken, the switches, then the choice prompt broken.
  const icu::UnicodeString accept =
      context.getResource()->getAcceptMessage().unescape();
  if (!texts.takePrompt(DialogTexts::Prompt::accept, context.getLocale(),
                        accept))
    return false;
  const icu::UnicodeString choices = buildChoicePrompt();
  if (!texts.takePrompt(DialogTexts::Prompt::choices, context.getLocale(),
                        choices))
    return false;
  const icu::UnicodeString confirm =
      context.getResource()->getConfirmDeclineMessage().unescape();
  return texts.takePrompt(DialogTexts::Prompt::confirm, context.getLocale(),
                          confirm);
}

const PersonLines& AcceptanceDialog::personLines() const {
  return PersonLines::of(context.getResource()->getLanguageCode());
}

void AcceptanceDialog::sayWhereTheAnswersComeFrom() {
  // An installer started as `curl ... | bash` hands its own script to the
  // dialog, and its lines become answers the person never gave; this line
  // is all the person sees of it, so the first screen must not push it out
  // of the window.
  if (!answersBypassTerminal)
    return;
  const PersonNotice notice =
      noticeFor(context.getLocale(), personLines().answersFromInput(),
                terminalWidth, errorsOnTerminal);
  errors << notice.text << std::flush;
  if (screensOnTerminal && errorsOnTerminal)
    rowsAboveScreen = notice.rows;
}

int AcceptanceDialog::sayNotAccepted() {
  // An installer that started us without a terminal must get an answer
  // instead of an endless run of prompts, and its log must tell that answer
  // from a decline, diagnostics on or not. An agreement that reached no one
  // cannot have been accepted, even when the answers go on arriving.
  const bool shown = !output.failed();
  debugLine(shown ? "No answer can be read, the license is not accepted"
                  : "The license could not be shown, it is not accepted");
  PersonLines::Cause cause = PersonLines::Cause::endOfInput;
  std::string reason;
  if (!shown) {
    cause = PersonLines::Cause::writeError;
    reason = output.failureReason();
  } else if (answers.readFailed()) {
    cause = PersonLines::Cause::readError;
    reason = answers.endReason();
  }
  // The input that ended was no terminal: most likely an installer's own
  // script, and the person is told again how to answer.
  const bool advise =
      cause == PersonLines::Cause::endOfInput && answersBypassTerminal;
  errors << noticeFor(context.getLocale(),
                      personLines().notAccepted(cause, reason, advise),
                      terminalWidth, errorsOnTerminal)
                .text
         << std::flush;
  return resultDeclined;
}

void AcceptanceDialog::sayBreakFailed(const std::string& text,
                                      const std::string& reason) {
  errors << "ruvo: cannot break the " << text
         << " into display lines for the locale "
         << context.getLocale().getName() << ": " << reason
         << "; the licence agreement cannot be shown" << std::endl;
}

AcceptanceDialog::Next AcceptanceDialog::showScreens(DialogTexts& texts,
                                                     int& result) {
  Paging paging;
  layOutScreens(texts, paging);
  Next next = Next::showScreen;
  for (;;) {
    ScreenContent screen;
    if (next == Next::showScreen) {
      if (!followWindow(texts, paging))
        return Next::breakFailed;
      const Next afterLine = sayIfWindowTooSmall(texts, paging);
      if (afterLine != Next::showScreen)
        return afterLine;
      if (!findScreenLines(texts, paging)) {
        debugLine("Failed breakText for license text");
        return Next::breakFailed;
      }
      screen.text = &texts.license().lines().lines();
      screen.firstLine = paging.pageStart;
      screen.endLine = paging.pageEnd;
    }
    screen.prompt = &texts.lines(paging.prompt);
    screen.promptHeight = paging.promptHeight;
    // A screen is put together first and written in one piece, so that a
    // tall terminal's filler rows do not each cost a write of their own.
    if (!output.deliver(composeScreen(screen, paging.layout)))
      return Next::answersStopped;
    // The line above the first screen has been seen with it; the screens
    // after it fill the window.
    if (rowsAboveScreen > 0 && screen.text) {
      rowsAboveScreen = 0;
      layOutScreens(texts, paging);
    }
    char answer[answerBufferSize];
    answers.read(answer, sizeof answer);
    if (answers.stopped())
      return Next::answersStopped;
    if (answer[0] == '\0') {
      paging.pageStart = paging.pageEnd;
      next = Next::showScreen;
    } else {
      next = takeChoice(answerOf(answer), texts, paging, result);
    }
    if (next != Next::promptAgain && next != Next::showScreen)
      return next;
  }
}

bool AcceptanceDialog::followWindow(DialogTexts& texts, Paging& paging) {
  const int height = terminalHeight;
  measureWindowAgain();
  if (terminalWidth != texts.width()) {
    if (!texts.followWidth(context.getLocale(), terminalWidth,
                           paging.pageStart))
      return false;
    paging.prompt = DialogTexts::Prompt::choices;
    layOutScreens(texts, paging);
  } else if (terminalHeight != height) {
    layOutScreens(texts, paging);
  }
  return true;
}

void AcceptanceDialog::layOutScreens(const DialogTexts& texts, Paging& paging) {
  paging.promptHeight = texts.promptHeight();
  paging.layout =
      layOutScreen(terminalHeight - rowsAboveScreen, paging.promptHeight,
                   AnswerReader::echoedInPlace());
}

bool AcceptanceDialog::findScreenLines(DialogTexts& texts, Paging& paging) {
  LazyLines& license = texts.license().lines();
  const size_t pageLines = static_cast<size_t>(paging.layout.textRows);
  size_t index = paging.pageStart;
  while (index - paging.pageStart < pageLines && license.hasLine(index))
    ++index;
  paging.pageEnd = index;
  // The last screen of the text asks for the decision: it is the one whose
  // end has no line behind it. A screen past the end of the text shows only
  // the prompt again.
  const bool textEnds = !license.hasLine(index);
  if (license.failed())
    return false;
  paging.prompt =
      textEnds ? DialogTexts::Prompt::accept : DialogTexts::Prompt::choices;
  return true;
}

AcceptanceDialog::Next AcceptanceDialog::sayIfWindowTooSmall(DialogTexts& texts,
                                                             Paging& paging) {
  // Only a window the person can resize is worth the line: a size that
  // COLUMNS and LINES set is the installer's choice.
  if (!followsWindow() || windowTooSmallSaid ||
      terminalHeight >= smallestScreenHeight(paging.promptHeight))
    return Next::showScreen;
  windowTooSmallSaid = true;
  errors << windowTooSmallNotice(texts, paging.promptHeight).text << std::flush;
  // A screen taller than the window would push the line out of it at once.
  // So the person reads it first, and can enlarge the window before
  // pressing Enter; answers from a pipe are not the person's to wait for.
  if (!errorsOnTerminal || !AnswerReader::echoedInPlace())
    return Next::showScreen;
  char answer[answerBufferSize];
  answers.read(answer, sizeof answer);
  if (answers.stopped())
    return Next::answersStopped;
  return followWindow(texts, paging) ? Next::showScreen : Next::breakFailed;
}

PersonNotice AcceptanceDialog::windowTooSmallNotice(const DialogTexts& texts,
                                                    int promptHeight) const {
  const PersonLines& lines = personLines();
  const int rows = smallestScreenHeight(promptHeight);
  // A wider window needs fewer rows: the prompts take fewer lines there.
  // Said where the line still fits the window with the row below it.
  if (terminalWidth < usualWidth) {
    const int usualPromptHeight =
        texts.promptHeightAt(context.getLocale(), usualWidth);
    if (usualPromptHeight > 0) {
      PersonNotice wider =
          noticeFor(context.getLocale(),
                    lines.windowTooSmall(
                        rows, terminalWidth,
                        smallestScreenHeight(usualPromptHeight), usualWidth),
                    terminalWidth, errorsOnTerminal);
      if (!errorsOnTerminal || wider.rows < terminalHeight)
        return wider;
    }
  }
  return noticeFor(context.getLocale(),
                   lines.windowTooSmall(rows, terminalWidth), terminalWidth,
                   errorsOnTerminal);
}

AcceptanceDialog::Answer AcceptanceDialog::answerOf(const char* answer) {
  // No digits, or a number beyond an int, which atoi would have wrapped
  // into a choice, is no choice; the switch of takeChoice passes over any
  // number that names none.
  int number = 0;
  return readLeadingNumber(answer, number) ? static_cast<Answer>(number)
                                           : Answer::none;
}

bool AcceptanceDialog::isExactly(const char* answer, Answer expected) {
  return std::to_string(static_cast<int>(expected)) == answer;
}

AcceptanceDialog::Next AcceptanceDialog::takeChoice(Answer answer,
                                                    DialogTexts& texts,
                                                    Paging& paging,
                                                    int& result) {
  switch (answer) {
    case Answer::accept:
      debugLine("License Accepted");
      result = resultAccepted;
      return Next::decided;
    case Answer::decline:
      return confirmDecline(texts.lines(DialogTexts::Prompt::confirm), result);
    case Answer::print:
      // The screen went out whole before the answer was read, so the print
      // command's own output cannot overtake it.
      if (!printLicense(context, errors)) {
        writePrinterError();
        debugLine("Error printing LA");
      }
      return Next::promptAgain;
    case Answer::readNonVenrothTerms:
      if (!showNonVenrothTerms())
        return Next::promptAgain;
      return answers.stopped() ? Next::answersStopped : Next::showScreen;
    case Answer::switchLanguage:
      return toggleLanguage() ? Next::languageSwitched : Next::promptAgain;
    case Answer::previousScreen: {
      const size_t pageLines = static_cast<size_t>(paging.layout.textRows);
      paging.pageStart =
          paging.pageStart < pageLines ? 0 : paging.pageStart - pageLines;
      return Next::showScreen;
    }
    default:
      return Next::promptAgain;
  }
}

AcceptanceDialog::Next AcceptanceDialog::confirmDecline(
    const LineList& confirmLines, int& result) {
  char confirmation[answerBufferSize];
  // The confirmation compares the whole answer: " 2" or "02" is not a
  // confirmation, so a slip of the keyboard cannot decline.
  for (;;) {
    std::ostringstream confirmScreen;
    for (const icu::UnicodeString& line : confirmLines)
      writeInDefaultCodepage(confirmScreen, line);
    confirmScreen << '\n';
    if (!output.deliver(confirmScreen.str()))
      return Next::answersStopped;
    answers.read(confirmation, sizeof confirmation);
    if (answers.stopped())
      return Next::answersStopped;
    if (isExactly(confirmation, Answer::decline)) {
      debugLine("License Rejected");
      result = resultDeclined;
      return Next::decided;
    }
    if (isExactly(confirmation, Answer::accept)) {
      debugLine("License Accepted");
      result = resultAccepted;
      return Next::decided;
    }
    if (confirmation[0] == '\0') {
      debugLine("Going back to the license");
      return Next::showScreen;
    }
  }
}

void AcceptanceDialog::writePrinterError() {
  // One line, whatever the width: it is no page of the dialog, and a log
  // of the session keeps it whole.
  icu::UnicodeString message =
      context.getResource()->getPrinterErrorMessage().unescape();
  std::ostringstream out;
  writeInDefaultCodepage(out, message);
  out << '\n';
  // A failure shows at the prompt that follows, which is then not written.
  output.deliver(out.str());
}

bool AcceptanceDialog::toggleLanguage() {
  if (!hasOtherLanguage)
    return false;
  currentLocale = currentLocale == &userLocale ? &englishLocale : &userLocale;
  context.setLocale(*currentLocale);
  return true;
}

icu::UnicodeString AcceptanceDialog::buildChoicePrompt() {
  icu::UnicodeString prompt =
      context.getResource()->getContinueMessage().unescape();
  // The message ends with its full stop and line feed; the extra choices go
  // in front of them.
  prompt.remove(prompt.length() - 2, 2);
  // A translation keeps each quoted number on the line of its label with a
  // no-break space; the choices added here are spaced as the message spaces
  // its own.
  const UChar noBreakSpace = 0x00A0;
  const UChar quote = 0x0022;
  const UChar space =
      prompt.indexOf(icu::UnicodeString(quote).append(noBreakSpace)) >= 0
          ? noBreakSpace
          : static_cast<UChar>(0x0020);
  auto appendChoice = [&](const char* number, const icu::UnicodeString& label) {
    prompt.append(UNICODE_STRING_SIMPLE(", \""))
        .append(icu::UnicodeString(number, -1, US_INV))
        .append(quote)
        .append(space)
        .append(label);
  };
  appendChoice("3", context.getResource()->getPrintLabel().unescape());
  if (context.hasNonVenrothLicense())
    appendChoice(
        "4", context.getResource()->getReadNonVenrothTermsLabel().unescape());
  if (hasOtherLanguage) {
    // The label of "5" is the other language's name for itself.
    toggleLanguage();
    icu::UnicodeString otherName =
        context.getResource()->getLanguageName().unescape();
    toggleLanguage();
    appendChoice("5", otherName);
  }
  prompt.append(UNICODE_STRING_SIMPLE(".\n"));
  return prompt;
}

bool AcceptanceDialog::showNonVenrothTerms() {
  return pageNonVenrothTerms(context, output, answers);
}

int runAcceptanceDialog(LicenseContext& context, const DialogStreams& streams) {
  AcceptanceDialog dialog(context, streams);
  return dialog.run();
}
