#include "acceptance_dialog.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "codepage_stream.h"
#include "diagnostics.h"
#include "leading_number.h"
#include "license_context.h"
#include "license_documents.h"
#include "option_state.h"
#include "printing.h"
#include "result_codes.h"
#include "screen_layout.h"
#include "terminal_geometry.h"
#include "text_breaking.h"

namespace {

std::istream* inputStream = &std::cin;
std::ostream* outputStream = &std::cout;
std::ostream* errorStream = &std::cerr;

const char* const moreLine = "-- More, \"q\" to quit --";
// The pager's prompt is its More line.
const int moreLineRows = 1;

// The texts in the diagnostics of a failed breaking.
const char* const licenseTextName = "license text";
const char* const acceptTextName = "CLIACCMSG_KEY";
const char* const choicesTextName = "CLICONTMSG_KEY";
const char* const confirmTextName = "CLICFMMSG_KEY";

const char* const endOfInputCause = "end of standard input";
const char* const readErrorCause = "error reading standard input";
const char* const writeErrorCause = "error writing standard output";

// Set when the caller started us with standard output closed.
bool standardOutputClosed = false;

// While a screen is written, a reader of standard output that has gone away
// makes the write fail with EPIPE instead of killing the run unseen: the
// dialog then ends with its line on standard error. Only for the write, so
// the print commands start with the disposition we were given.
class BrokenPipeAsError {
 public:
  BrokenPipeAsError() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    restore = sigaction(SIGPIPE, &ignore, &previous) == 0;
  }
  ~BrokenPipeAsError() {
    if (restore)
      sigaction(SIGPIPE, &previous, nullptr);
  }
  BrokenPipeAsError(const BrokenPipeAsError&) = delete;
  BrokenPipeAsError& operator=(const BrokenPipeAsError&) = delete;

 private:
  struct sigaction previous = {};
  bool restore = false;
};

void writeLines(std::ostream& out, const LineList& lines) {
  for (const icu::UnicodeString& line : lines)
    writeInDefaultCodepage(out, line);
}

// The prompt, its last line without the line feed when the answer is typed
// behind it.
void writePrompt(std::ostream& out, const LineList& lines,
                 bool answerOnPromptRow) {
  if (!answerOnPromptRow || lines.empty()) {
    writeLines(out, lines);
    return;
  }
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    writeInDefaultCodepage(out, lines[i]);
  icu::UnicodeString last = lines.back();
  last.truncate(last.length() - 1);
  writeInDefaultCodepage(out, last);
}

// Whether the terminal shows a typed answer where it was typed; through a
// pipe the dialog echoes it on a row of its own.
bool answerEchoedInPlace() { return !inputIsNonInteractive(); }

// Into a screen's buffer: the stream is flushed once, before the answer is
// read, instead of once a line.
void writeEmptyLines(std::ostream& out, int count) {
  for (int i = 0; i < count; ++i)
    out << '\n';
}

}  // namespace

std::istream& dialogInput() { return *inputStream; }

std::ostream& dialogOutput() { return *outputStream; }

std::ostream& dialogErrors() { return *errorStream; }

void setDialogStreams(std::istream& input, std::ostream& output,
                      std::ostream& errors) {
  inputStream = &input;
  outputStream = &output;
  errorStream = &errors;
}

void resetDialogStreams() {
  inputStream = &std::cin;
  outputStream = &std::cout;
  errorStream = &std::cerr;
}

void noteStandardOutputClosed() { standardOutputClosed = true; }

AcceptanceDialog::AcceptanceDialog(LicenseContext& context)
    : context(context),
      hasOtherLanguage(false),
      userLocale(context.getLocale()),
      englishLocale(icu::Locale::getEnglish()),
      currentLocale(&userLocale),
      cmdLogOpen(false) {
  // Only the language counts: English of any country has no other language.
  hasOtherLanguage = strcmp(englishLocale.getLanguage(),
                            context.getLocale().getLanguage()) != 0;
  if (!cmdOutputFilename.empty()) {
    cmdLogStream.open(cmdOutputFilename);
    cmdLogOpen = !cmdLogStream.fail();
  }
  measureTerminal();
}

AcceptanceDialog::~AcceptanceDialog() {
  if (cmdLogOpen)
    cmdLogStream.close();
}

bool AcceptanceDialog::loadScreens(ScreenTexts& texts) {
  FileResult loaded = loadLicenseText(context.getLicensePath(),
                                      context.getResource()->getLanguageCode(),
                                      texts.licenseText);
  if (!loaded) {
    debugLine("Error getting license text");
    dialogErrors() << "ruvo: " << loaded.describe()
                   << "; the licence agreement cannot be shown" << std::endl;
    texts.failure = resultLicenseMissing;
    return false;
  }
  texts.width = terminalWidth;
  if (!breakLicense(texts))
    return false;
  // Each text is made right before it is broken, and asks the context for
  // the resource anew: building the choice prompt switches the language
  // there and back, which replaces it, and a trace reads as the accept
  // message broken, the switches, then the choice prompt broken.
  texts.acceptText = context.getResource()->getAcceptMessage().unescape();
  if (!breakPrompt(texts, texts.acceptText, acceptTextName, texts.accept))
    return false;
  texts.choicesText = buildChoicePrompt();
  if (!breakPrompt(texts, texts.choicesText, choicesTextName, texts.choices))
    return false;
  texts.confirmText =
      context.getResource()->getConfirmDeclineMessage().unescape();
  return breakPrompt(texts, texts.confirmText, confirmTextName, texts.confirm);
}

bool AcceptanceDialog::breakLicense(ScreenTexts& texts) {
  // The licence is broken as far as the screens reach, so that a long one
  // shows its first screen at once. A trace of the breaking reads as one
  // text after another, so with the trace on it is broken whole here.
  texts.license =
      LazyLines::start(context.getLocale(), texts.licenseText, terminalWidth);
  if (texts.license && breakTraceOn())
    texts.license->breakAll();
  if (!texts.license || texts.license->failed()) {
    debugLine("Failed breakText for ", licenseTextName);
    texts.failure = resultBreakFailed;
    return false;
  }
  return true;
}

bool AcceptanceDialog::breakPrompt(ScreenTexts& texts,
                                   const icu::UnicodeString& text,
                                   const char* name,
                                   std::unique_ptr<LineList>& lines) {
  lines = breakText(context, text, terminalWidth);
  if (!lines) {
    debugLine("Failed breakText for ", name);
    texts.failure = resultBreakFailed;
    texts.unbroken = std::string("message ") + name;
    return false;
  }
  return true;
}

int AcceptanceDialog::run() {
  int result = resultDeclined;
  for (;;) {
    ScreenTexts texts;
    if (!loadScreens(texts)) {
      if (texts.failure == resultBreakFailed)
        sayBreakFailed(texts.unbroken);
      return texts.failure;
    }
    switch (showScreens(texts, result)) {
      case Next::languageSwitched:
        continue;
      case Next::noMoreInput:
        // An installer that started us without a terminal must get an
        // answer instead of an endless run of prompts, and its log must
        // tell that answer from a decline, diagnostics on or not.
        debugLine("No answer can be read, the license is not accepted");
        dialogErrors() << "ruvo: " << inputEndCause
                       << ": the licence agreement was not accepted"
                       << std::endl;
        return resultDeclined;
      case Next::outputFailed:
        // An agreement that reached no one cannot have been accepted, even
        // when the answers go on arriving.
        debugLine("The license could not be shown, it is not accepted");
        dialogErrors() << "ruvo: " << outputFailureCause
                       << ": the licence agreement was not accepted"
                       << std::endl;
        return resultDeclined;
      case Next::breakFailed:
        sayBreakFailed(texts.unbroken);
        return resultBreakFailed;
      default:
        return result;
    }
  }
}

void AcceptanceDialog::sayBreakFailed(const std::string& text) {
  dialogErrors() << "ruvo: cannot break the " << text
                 << " into display lines for the locale "
                 << context.getLocale().getName()
                 << "; the licence agreement cannot be shown" << std::endl;
}

AcceptanceDialog::Next AcceptanceDialog::showScreens(ScreenTexts& texts,
                                                     int& result) {
  Paging paging;
  layOutScreens(texts, paging);
  paging.prompt = texts.choices.get();
  Next next = Next::showScreen;
  for (;;) {
    std::ostringstream screen;
    if (next == Next::showScreen) {
      if (!followWindow(texts, paging))
        return Next::breakFailed;
      if (!writeTextRows(screen, texts, paging)) {
        debugLine("Failed breakText for ", licenseTextName);
        return Next::breakFailed;
      }
    }
    writePromptRows(screen, paging);
    // A screen is put together first and written in one piece, so that a
    // tall terminal's filler rows do not each cost a write of their own.
    sayIfTerminalTooSmall(texts, paging, ScreenWritten::Not);
    if (!deliver(screen.str()))
      return Next::outputFailed;
    sayIfTerminalTooSmall(texts, paging, ScreenWritten::Yes);
    char answer[answerBufferSize];
    readInput(answer, sizeof answer);
    if (answersStopped())
      return whyStopped();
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

bool AcceptanceDialog::followWindow(ScreenTexts& texts, Paging& paging) {
  const int height = terminalHeight;
  measureWindowAgain();
  if (terminalWidth != texts.width) {
    // The screen begins with the line that now holds the unit its first
    // line began with, so the person reads on where they were; a screen
    // behind the text (its start is the end of the last line) stays behind
    // it. The screen's start is always among the lines broken so far.
    const int32_t first = texts.license->lines().startOf(paging.pageStart);
    texts.width = terminalWidth;
    if (!breakLicense(texts) ||
        !breakPrompt(texts, texts.acceptText, acceptTextName, texts.accept) ||
        !breakPrompt(texts, texts.choicesText, choicesTextName,
                     texts.choices) ||
        !breakPrompt(texts, texts.confirmText, confirmTextName, texts.confirm))
      return false;
    paging.pageStart = static_cast<int>(texts.license->lineHolding(first));
    if (texts.license->failed()) {
      debugLine("Failed breakText for ", licenseTextName);
      return false;
    }
    paging.prompt = texts.choices.get();
    layOutScreens(texts, paging);
  } else if (terminalHeight != height) {
    layOutScreens(texts, paging);
  }
  return true;
}

void AcceptanceDialog::layOutScreens(const ScreenTexts& texts, Paging& paging) {
  paging.promptHeight =
      static_cast<int>(std::max(texts.accept->size(), texts.choices->size()));
  paging.layout =
      layOutScreen(terminalHeight, paging.promptHeight, answerEchoedInPlace());
}

void AcceptanceDialog::sayIfTerminalTooSmall(const ScreenTexts& texts,
                                             const Paging& paging,
                                             ScreenWritten screenWritten) {
  // Only a terminal the person can resize is worth the line: a size that
  // COLUMNS and LINES set is the installer's choice.
  if (!followsWindow() || terminalTooSmallSaid ||
      terminalHeight >= smallestScreenHeight(paging.promptHeight))
    return;
  // Where it is seen: ahead of a screen that still fits the terminal, which
  // it must not push off the top; behind one taller than the terminal, whose
  // top is gone anyway, right above the answer.
  const int screenRows = paging.layout.textRows + paging.layout.gapRows +
                         paging.promptHeight +
                         (paging.layout.answerOnPromptRow ? 0 : 1);
  const bool taller = screenRows > terminalHeight;
  if ((screenWritten == ScreenWritten::Yes) != taller)
    return;
  terminalTooSmallSaid = true;
  sayTerminalTooSmall(texts, paging.promptHeight);
}

void AcceptanceDialog::sayTerminalTooSmall(const ScreenTexts& texts,
                                           int promptHeight) {
  // Short, so that a narrow terminal shows it on few rows.
  std::ostringstream line;
  line << "ruvo: the terminal is too small: the dialog needs "
       << smallestScreenHeight(promptHeight) << " rows at " << terminalWidth
       << " columns";
  // A wider window needs fewer rows: the prompts take fewer lines there.
  const int usualWidth = 80;
  if (terminalWidth < usualWidth) {
    std::unique_ptr<LineList> accept =
        breakText(context, texts.acceptText, usualWidth);
    std::unique_ptr<LineList> choices =
        breakText(context, texts.choicesText, usualWidth);
    if (accept && choices)
      line << " or "
           << smallestScreenHeight(
                  static_cast<int>(std::max(accept->size(), choices->size())))
           << " at " << usualWidth;
  }
  line << ", it has " << terminalHeight << " rows";
  dialogErrors() << line.str() << std::endl;
}

bool AcceptanceDialog::writeTextRows(std::ostream& screen, ScreenTexts& texts,
                                     Paging& paging) {
  LazyLines& license = *texts.license;
  const int pageLines = paging.layout.textRows;
  int index = paging.pageStart;
  icu::UnicodeString line;
  while (index - paging.pageStart < pageLines && license.hasLine(index)) {
    license.lines().copyLine(index++, line);
    writeInDefaultCodepage(screen, line);
  }
  paging.pageEnd = index;
  // The last screen of the text asks for the decision: it is the one whose
  // end has no line behind it.
  const bool textEnds = !license.hasLine(index);
  if (license.failed())
    return false;
  // A screen past the end of the text shows only the prompt again.
  if (paging.pageEnd > paging.pageStart)
    writeEmptyLines(screen, pageLines - (paging.pageEnd - paging.pageStart));
  paging.prompt = textEnds ? texts.accept.get() : texts.choices.get();
  return true;
}

void AcceptanceDialog::writePromptRows(std::ostream& screen,
                                       const Paging& paging) {
  // Prompts of either height end on the same row, right above the answer.
  writeEmptyLines(screen, paging.layout.gapRows);
  writeEmptyLines(
      screen, paging.promptHeight - static_cast<int>(paging.prompt->size()));
  writePrompt(screen, *paging.prompt, paging.layout.answerOnPromptRow);
}

AcceptanceDialog::Answer AcceptanceDialog::answerOf(const char* answer) {
  // No digits, or a number beyond an int, which atoi would have wrapped
  // into a choice, is no choice; the switch of takeChoice passes over any
  // number that names none.
  int number = 0;
  return readLeadingNumber(answer, number) ? static_cast<Answer>(number)
                                           : Answer::None;
}

bool AcceptanceDialog::isExactly(const char* answer, Answer expected) {
  return std::to_string(static_cast<int>(expected)) == answer;
}

AcceptanceDialog::Next AcceptanceDialog::takeChoice(Answer answer,
                                                    ScreenTexts& texts,
                                                    Paging& paging,
                                                    int& result) {
  switch (answer) {
    case Answer::Accept:
      debugLine("License Accepted");
      result = resultAccepted;
      return Next::decided;
    case Answer::Decline:
      return confirmDecline(*texts.confirm, result);
    case Answer::Print:
      // The screen went out whole before the answer was read, so the print
      // command's own output cannot overtake it.
      if (!printLicense(context)) {
        writePrinterError();
        debugLine("Error printing LA");
      }
      return Next::promptAgain;
    case Answer::ReadNonVenrothTerms:
      if (!showNonVenrothTerms())
        return Next::promptAgain;
      return answersStopped() ? whyStopped() : Next::showScreen;
    case Answer::SwitchLanguage:
      return toggleLanguage() ? Next::languageSwitched : Next::promptAgain;
    case Answer::PreviousScreen:
      paging.pageStart = paging.pageStart < paging.layout.textRows
                             ? 0
                             : paging.pageStart - paging.layout.textRows;
      return Next::showScreen;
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
    writeLines(confirmScreen, confirmLines);
    writeEmptyLines(confirmScreen, 1);
    if (!deliver(confirmScreen.str()))
      return Next::outputFailed;
    readInput(confirmation, sizeof confirmation);
    if (answersStopped())
      return whyStopped();
    if (isExactly(confirmation, Answer::Decline)) {
      debugLine("License Rejected");
      result = resultDeclined;
      return Next::decided;
    }
    if (isExactly(confirmation, Answer::Accept)) {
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

void AcceptanceDialog::readInput(char* buffer, int size) {
  std::istream& in = dialogInput();
  buffer[0] = '\0';
  // Nothing the dialog shows arrives: no answer can be to what it showed.
  if (outputFailed())
    return;
  if (inputEnded()) {
    // A stream that failed before the dialog read from it.
    if (inputEndCause.empty())
      noteInputEnd(0);
    return;
  }
  errno = 0;
  in.getline(buffer, size);
  const int readErrno = errno;
  if (in.fail() && !in.bad() && !in.eof() && in.gcount() == size - 1) {
    // A line longer than the buffer: its first bytes are the answer, and the
    // rest is dropped so that the next answer is the next line.
    in.clear();
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    debugLine("Answer line too long, the rest of the line is dropped");
  } else if (in.fail()) {
    buffer[0] = '\0';
    debugLine(noteInputEnd(readErrno) ? "Error reading standard input"
                                      : "End of input on standard input");
    return;
  }
  debugLine("[INPUT] ==> ", buffer);
  // Without a terminal nothing echoes the answer, so the output shows it.
  if (inputIsNonInteractive())
    deliver(std::string("[INPUT] ==> ") + buffer + "\n");
  if (cmdLogOpen)
    cmdLogStream << buffer << std::endl;
}

bool AcceptanceDialog::inputEnded() const { return dialogInput().fail(); }

bool AcceptanceDialog::outputFailed() const {
  return !outputFailureCause.empty();
}

bool AcceptanceDialog::answersStopped() const {
  return outputFailed() || inputEnded();
}

AcceptanceDialog::Next AcceptanceDialog::whyStopped() const {
  return outputFailed() ? Next::outputFailed : Next::noMoreInput;
}

bool AcceptanceDialog::deliver(const std::string& bytes) {
  if (outputFailed())
    return false;
  std::ostream& out = dialogOutput();
  int writeErrno = 0;
  if (&out == &std::cout && standardOutputClosed) {
    writeErrno = EBADF;
  } else {
    BrokenPipeAsError brokenPipeAsError;
    errno = 0;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    // std::cout writes through stdio, whose error indicator also tells of a
    // failed write that the stream's own state may not have seen.
    const bool failed = out.fail() || (&out == &std::cout && ferror(stdout));
    if (!failed)
      return true;
    writeErrno = errno;
  }
  outputFailureCause = writeErrorCause;
  outputFailureCause += ": ";
  outputFailureCause += writeErrno != 0 ? strerror(writeErrno) : "write failed";
  debugLine("Error writing standard output");
  return false;
}

bool AcceptanceDialog::noteInputEnd(int readErrno) {
  // std::cin reads through stdio, which keeps a failed read() to itself:
  // the stream sees only its end. A directory as standard input or a
  // terminal that hung up must not be reported as an input that ended.
  std::istream& in = dialogInput();
  bool readError = in.bad() || (&in == &std::cin && ferror(stdin));
  if (!readError) {
    inputEndCause = endOfInputCause;
    return false;
  }
  inputEndCause = readErrorCause;
  inputEndCause += ": ";
  inputEndCause += readErrno != 0 ? strerror(readErrno) : "read failed";
  return true;
}

void AcceptanceDialog::writePrinterError() {
  // Broken like every other text: a line the terminal cuts is cut mid-word.
  icu::UnicodeString message =
      context.getResource()->getPrinterErrorMessage().unescape();
  std::unique_ptr<LineList> lines = breakText(context, message, terminalWidth);
  std::ostringstream out;
  if (lines && !lines->empty()) {
    writeLines(out, *lines);
  } else {
    debugLine("Failed breakText for the printer error message");
    writeInDefaultCodepage(out, message);
    out << '\n';
  }
  // A failure shows at the prompt that follows, which is then not written.
  deliver(out.str());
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
  prompt.append(UNICODE_STRING_SIMPLE(", \"3\" "))
      .append(context.getResource()->getPrintLabel().unescape());
  if (context.hasNonVenrothLicense())
    prompt.append(UNICODE_STRING_SIMPLE(", \"4\" "))
        .append(
            context.getResource()->getReadNonVenrothTermsLabel().unescape());
  if (hasOtherLanguage) {
    // The label of "5" is the other language's name for itself.
    toggleLanguage();
    icu::UnicodeString otherName =
        context.getResource()->getLanguageName().unescape();
    toggleLanguage();
    prompt.append(UNICODE_STRING_SIMPLE(", \"5\" ")).append(otherName);
  }
  prompt.append(UNICODE_STRING_SIMPLE(".\n"));
  return prompt;
}

bool AcceptanceDialog::showNonVenrothTerms() {
  icu::UnicodeString terms;
  if (!context.getNonVenrothLicenseText(terms)) {
    debugLine("Error getting non-Venroth license text");
    return false;
  }
  std::unique_ptr<LineList> lines = breakText(context, terms, terminalWidth);
  if (!lines) {
    debugLine("Failed breakText for non-Venroth license text");
    return false;
  }
  int width = terminalWidth;
  size_t position = 0;
  char answer[answerBufferSize];
  for (;;) {
    measureWindowAgain();
    if (terminalWidth != width) {
      // The page goes on with the line that now holds its first unit; if
      // the terms cannot be broken again, the old lines serve.
      const int32_t first = lines->startOf(position);
      if (std::unique_ptr<LineList> again =
              breakText(context, terms, terminalWidth)) {
        lines = std::move(again);
        position = lines->lineHolding(first);
      } else {
        debugLine("Failed breakText for non-Venroth license text");
      }
      width = terminalWidth;
    }
    // The More line counts as the pager's prompt: without it every page was
    // a row taller than the terminal and its first line scrolled away
    // unseen.
    const ScreenLayout layout =
        layOutScreen(terminalHeight, moreLineRows, answerEchoedInPlace());
    const int pageSize = layout.textRows;
    std::ostringstream screen;
    int written = 0;
    while (position < lines->size() && written < pageSize) {
      writeInDefaultCodepage(screen, (*lines)[position++]);
      ++written;
    }
    writeEmptyLines(screen, pageSize - written);
    writeEmptyLines(screen, layout.gapRows);
    screen << moreLine;
    if (!layout.answerOnPromptRow)
      screen << '\n';
    if (!deliver(screen.str()))
      break;
    readInput(answer, sizeof answer);
    if (answersStopped() || answer[0] == 'q' || answer[0] == 'Q')
      break;
  }
  return true;
}

int runAcceptanceDialog(LicenseContext& context) {
  AcceptanceDialog dialog(context);
  return dialog.run();
}
