#include "dialog_texts.h"

#include <algorithm>
#include <utility>

#include "diagnostics.h"
#include "file_result.h"
#include "license_context.h"
#include "license_documents.h"
#include "option_state.h"
#include "result_codes.h"
#include "text_breaking.h"

namespace {

// The texts in the diagnostics of a failed breaking.
const char* const licenseTextName = "license text";
const char* const promptNames[] = {"CLIACCMSG_KEY", "CLICONTMSG_KEY",
                                   "CLICFMMSG_KEY"};

// A long text is broken as far as the screens reach, so that its first
// screen shows at once. A trace of the breaking reads as one text after
// another, so with the trace on it is broken whole here.
std::unique_ptr<LazyLines> startBreaking(const icu::Locale& locale,
                                         const icu::UnicodeString& text,
                                         int width, BreakFailure& why) {
  std::unique_ptr<LazyLines> lines =
      LazyLines::start(locale, text, width, &why);
  if (lines && breakTraceOn())
    lines->breakAll();
  if (lines && lines->failed())
    why = BreakFailure(BreakFailure::Kind::noMemory);
  if (!lines || lines->failed())
    return nullptr;
  return lines;
}

}  // namespace

bool PagedText::breakFor(const icu::Locale& locale,
                         const icu::UnicodeString& text, int width) {
  this->text = text;
  lineWidth = width;
  brokenLines = startBreaking(locale, this->text, width, breakFailure);
  return brokenLines != nullptr;
}

bool PagedText::followWidth(const icu::Locale& locale, int width,
                            size_t& line) {
  if (width == lineWidth)
    return true;
  // Where the screen's first line begins in the text; the screen's start is
  // always among the lines broken so far, or right behind them.
  const int32_t first = brokenLines->lines().startOf(line);
  // A width whose breaking failed is not tried again until it changes.
  lineWidth = width;
  std::unique_ptr<LazyLines> again =
      startBreaking(locale, text, width, breakFailure);
  if (!again)
    return false;
  const size_t holding = again->lineHolding(first);
  if (again->failed()) {
    breakFailure = BreakFailure(BreakFailure::Kind::noMemory);
    return false;
  }
  brokenLines = std::move(again);
  line = holding;
  return true;
}

bool DialogTexts::loadLicense(LicenseContext& context, int width,
                              std::ostream& errors) {
  icu::UnicodeString text;
  FileResult loaded = loadLicenseText(
      context.getLicensePath(), context.getResource()->getLanguageCode(), text);
  if (!loaded) {
    debugLine("Error getting license text");
    errors << "ruvo: " << loaded.describe()
           << "; the licence agreement cannot be shown" << std::endl;
    failureCode = resultLicenseMissing;
    return false;
  }
  if (!licenseText.breakFor(context.getLocale(), text, width)) {
    debugLine("Failed breakText for ", licenseTextName);
    failureCode = resultBreakFailed;
    breakFailure = licenseText.failure();
    return false;
  }
  return true;
}

bool DialogTexts::takePrompt(Prompt prompt, const icu::Locale& locale,
                             const icu::UnicodeString& text) {
  prompts[static_cast<int>(prompt)].text = text;
  return breakPrompt(prompt, locale);
}

bool DialogTexts::breakPrompt(Prompt prompt, const icu::Locale& locale) {
  PromptText& taken = prompts[static_cast<int>(prompt)];
  taken.lines = breakText(locale, taken.text, width(), &breakFailure);
  if (!taken.lines) {
    const char* name = promptNames[static_cast<int>(prompt)];
    debugLine("Failed breakText for ", name);
    failureCode = resultBreakFailed;
    unbrokenName = std::string("message ") + name;
    return false;
  }
  return true;
}

bool DialogTexts::followWidth(const icu::Locale& locale, int width,
                              size_t& firstLine) {
  if (width == this->width())
    return true;
  if (!licenseText.followWidth(locale, width, firstLine)) {
    debugLine("Failed breakText for ", licenseTextName);
    failureCode = resultBreakFailed;
    breakFailure = licenseText.failure();
    return false;
  }
  return breakPrompt(Prompt::accept, locale) &&
         breakPrompt(Prompt::choices, locale) &&
         breakPrompt(Prompt::confirm, locale);
}

std::string DialogTexts::breakReason() const {
  if (breakFailure.kind() == BreakFailure::Kind::none)
    return BreakFailure(BreakFailure::Kind::noMemory).reason();
  return breakFailure.reason();
}

int DialogTexts::promptHeight() const {
  return static_cast<int>(
      std::max(lines(Prompt::accept).size(), lines(Prompt::choices).size()));
}

int DialogTexts::promptHeightAt(const icu::Locale& locale, int width) const {
  std::unique_ptr<LineList> accept =
      breakText(locale, of(Prompt::accept).text, width);
  std::unique_ptr<LineList> choices =
      breakText(locale, of(Prompt::choices).text, width);
  if (!accept || !choices)
    return 0;
  return static_cast<int>(std::max(accept->size(), choices->size()));
}
