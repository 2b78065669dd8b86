#include "acceptance_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>

#include <unicode/ustream.h>

#include "diagnostics.h"
#include "license_context.h"
#include "options.h"
#include "printing.h"
#include "run_sequence.h"
#include "terminal_geometry.h"

namespace {

std::istream* inputStream = &std::cin;
std::ostream* outputStream = &std::cout;

void writeLines(std::ostream& out, const LineList& lines) {
  for (const icu::UnicodeString& line : lines)
    out << line;
}

void writeEmptyLines(std::ostream& out, int count) {
  for (int i = 0; i < count; ++i)
    out << std::endl;
}

// A terminal too small for a page still gets one line of text per screen,
// so that Enter always advances and no screen grows without bound.
int atLeastOneRow(int rows) { return rows < 1 ? 1 : rows; }

}  // namespace

std::istream& dialogInput() { return *inputStream; }

std::ostream& dialogOutput() { return *outputStream; }

void setDialogStreams(std::istream& input, std::ostream& output) {
  inputStream = &input;
  outputStream = &output;
}

void resetDialogStreams() {
  inputStream = &std::cin;
  outputStream = &std::cout;
}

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
    cmdLogStream.open(cmdOutputFilename.c_str(),
                      std::ios::out | std::ios::trunc);
    cmdLogOpen = !cmdLogStream.fail();
  }
  measureTerminal();
}

AcceptanceDialog::~AcceptanceDialog() {
  if (cmdLogOpen)
    cmdLogStream.close();
}

int AcceptanceDialog::run() {
  int result = resultDeclined;
  bool loadDue = true;
  while (loadDue) {
    loadDue = false;
    icu::UnicodeString licenseText;
    if (!context.getLicenseText(licenseText)) {
      debugLine("Error getting license text");
      return resultLicenseMissing;
    }
    std::unique_ptr<LineList> licenseLines =
        breakText(context, licenseText, terminalWidth);
    if (!licenseLines) {
      debugLine("Failed breakText for license text");
      return resultBreakFailed;
    }
    std::unique_ptr<LineList> acceptLines = breakText(
        context, context.getResource()->getAcceptMessage().unescape(),
        terminalWidth);
    if (!acceptLines) {
      debugLine("Failed breakText for CLIACCMSG_KEY");
      return resultBreakFailed;
    }
    std::unique_ptr<LineList> continueLines =
        breakText(context, buildChoicePrompt(), terminalWidth);
    if (!continueLines) {
      debugLine("Failed breakText for CLICONTMSG_KEY");
      return resultBreakFailed;
    }
    std::unique_ptr<LineList> confirmLines = breakText(
        context, context.getResource()->getConfirmDeclineMessage().unescape(),
        terminalWidth);
    if (!confirmLines) {
      debugLine("Failed breakText for CLICFMMSG_KEY");
      return resultBreakFailed;
    }

    switch (showScreens(*licenseLines, *acceptLines, *continueLines,
                        *confirmLines, result)) {
      case ScreensEnd::decided:
        break;
      case ScreensEnd::languageSwitched:
        loadDue = true;
        break;
      case ScreensEnd::noMoreInput:
        // An installer that started us without a terminal must get an
        // answer instead of an endless run of prompts.
        debugLine("No answer can be read, the license is not accepted");
        return resultDeclined;
    }
  }
  return result;
}

AcceptanceDialog::ScreensEnd AcceptanceDialog::showScreens(
    const LineList& licenseLines, const LineList& acceptLines,
    const LineList& continueLines, const LineList& confirmLines,
    int& result) {
  std::ostream& out = dialogOutput();
  const int lineCount = static_cast<int>(licenseLines.size());
  const int promptHeight = static_cast<int>(
      std::max(acceptLines.size(), continueLines.size()));
  const int pageLines =
      atLeastOneRow(terminalHeight - promptHeight - reservedLines);
  int pageStart = 0;
  int pageEnd = 0;
  const LineList* prompt = &continueLines;
  char answer[answerBufferSize];
  char confirmation[answerBufferSize];

  bool screenDue = true;
  for (;;) {
    if (screenDue) {
      screenDue = false;
      int index = pageStart;
      while (index < lineCount && index - pageStart < pageLines)
        out << licenseLines[index++];
      pageEnd = index;
      // A screen past the end of the text shows only the prompt again.
      if (pageEnd > pageStart)
        writeEmptyLines(out, pageLines - (pageEnd - pageStart));
      prompt = pageEnd == lineCount ? &acceptLines : &continueLines;
    }

    // Prompts of either height end on the same row, right above the answer.
    writeEmptyLines(out, 2);
    writeEmptyLines(out, promptHeight - static_cast<int>(prompt->size()));
    writeLines(out, *prompt);
    readInput(answer, sizeof answer);
    if (inputEnded())
      return ScreensEnd::noMoreInput;

    if (answer[0] == '\0') {
      pageStart = pageEnd;
      screenDue = true;
      continue;
    }
    switch (atoi(answer)) {
      case 1:
        debugLine("License Accepted");
        result = resultAccepted;
        return ScreensEnd::decided;
      case 2:
        // The confirmation compares the whole answer: " 2" or "02" is not
        // a confirmation, so a slip of the keyboard cannot decline.
        for (;;) {
          writeLines(out, confirmLines);
          writeEmptyLines(out, 1);
          readInput(confirmation, sizeof confirmation);
          if (inputEnded())
            return ScreensEnd::noMoreInput;
          if (strcmp(confirmation, "2") == 0) {
            debugLine("License Rejected");
            result = resultDeclined;
            return ScreensEnd::decided;
          }
          if (strcmp(confirmation, "1") == 0) {
            debugLine("License Accepted");
            result = resultAccepted;
            return ScreensEnd::decided;
          }
          if (confirmation[0] == '\0') {
            debugLine("Going back to the license");
            screenDue = true;
            break;
          }
        }
        break;
      case 3:
        // The print command's own output must not overtake the screen.
        out.flush();
        if (!printLicense(context)) {
          out << context.getResource()->getPrinterErrorMessage().unescape()
              << std::endl;
          debugLine("Error printing LA");
        }
        break;
      case 4:
        if (showNonVenrothTerms()) {
          if (inputEnded())
            return ScreensEnd::noMoreInput;
          screenDue = true;
        }
        break;
      case 5:
        if (toggleLanguage())
          return ScreensEnd::languageSwitched;
        break;
      case 99:
        pageStart = pageStart < pageLines ? 0 : pageStart - pageLines;
        screenDue = true;
        break;
      default:
        break;
    }
  }
}

void AcceptanceDialog::readInput(char* buffer, int size) {
  std::istream& in = dialogInput();
  dialogOutput().flush();
  buffer[0] = '\0';
  if (inputEnded())
    return;
  in.getline(buffer, size);
  if (in.fail() && !in.bad() && !in.eof() && in.gcount() == size - 1) {
    // A line longer than the buffer: its first bytes are the answer, and the
    // rest is dropped so that the next answer is the next line.
    in.clear();
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    debugLine("Answer line too long, the rest of the line is dropped");
  } else if (in.fail()) {
    buffer[0] = '\0';
    debugLine(in.bad() ? "Error reading standard input"
                       : "End of input on standard input");
    return;
  }
  if (ruvoOptions[0])
    debugOut() << debugPrefix() << "[INPUT] ==> " << buffer << std::endl;
  // Without a terminal nothing echoes the answer, so the output shows it.
  if (ruvoOptions[1])
    dialogOutput() << "[INPUT] ==> " << buffer << std::endl;
  if (cmdLogOpen)
    cmdLogStream << buffer << std::endl;
}

bool AcceptanceDialog::inputEnded() const { return dialogInput().fail(); }

bool AcceptanceDialog::toggleLanguage() {
  if (!hasOtherLanguage)
    return false;
  currentLocale =
      currentLocale == &userLocale ? &englishLocale : &userLocale;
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
        .append(context.getResource()->getReadNonVenrothTermsLabel().unescape());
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
  std::ostream& out = dialogOutput();
  const int pageSize = atLeastOneRow(terminalHeight - reservedLines);
  size_t position = 0;
  char answer[answerBufferSize];
  for (;;) {
    int written = 0;
    while (position < lines->size() && written < pageSize) {
      out << (*lines)[position++];
      ++written;
    }
    writeEmptyLines(out, pageSize - written);
    writeEmptyLines(out, 2);
    out << "-- More, \"q\" to quit --" << std::endl;
    readInput(answer, sizeof answer);
    if (inputEnded() || answer[0] == 'q' || answer[0] == 'Q')
      break;
  }
  return true;
}

int runAcceptanceDialog(LicenseContext& context) {
  AcceptanceDialog dialog(context);
  return dialog.run();
}
