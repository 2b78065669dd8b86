#include "text_breaking.h"

#include <cstring>
#include <new>

#include <unicode/brkiter.h>
#include <unicode/localpointer.h>
#include <unicode/ustream.h>

#include "diagnostics.h"
#include "license_context.h"
#include "options.h"

namespace {

// The one-unit string appended to every line and searched for in the text.
const icu::UnicodeString lineFeed(static_cast<UChar>(0x000A));

void diagnostic(const char* message) {
  if (ruvoOptions[0])
    debugOut() << debugPrefix() << message << std::endl;
}

void traceValue(const char* label, int value) {
  debugOut() << debugPrefix() << label << value << std::endl;
}

bool isWideLanguage(const icu::Locale& locale) {
  const char* language = locale.getLanguage();
  return strcmp(language, icu::Locale::getKorean().getLanguage()) == 0 ||
         strcmp(language, icu::Locale::getJapanese().getLanguage()) == 0 ||
         strcmp(language, icu::Locale::getChinese().getLanguage()) == 0 ||
         strcmp(language,
                icu::Locale::getTraditionalChinese().getLanguage()) == 0;
}

// Appends the code units from `from` to `to` with a line feed as a line of
// `kind`; false when the line could not be allocated.
bool emitLine(LineList& lines, const icu::UnicodeString& text, int from,
              int to, int kind) {
  icu::UnicodeString line(text, from, to - from);
  if (line.isBogus())
    return false;
  if (ruvoOptions[2])
    debugOut() << debugPrefix() << "Got string " << kind << ": '" << line
               << "'" << std::endl;
  line.append(lineFeed);
  lines.push_back(line);
  return true;
}

}  // namespace

int displayWidth(const icu::Locale& locale, const icu::UnicodeString& text) {
  if (!isWideLanguage(locale))
    return text.length();
  int width = 0;
  for (int i = 0; i < text.length(); ++i)
    width += text.charAt(i) > 0x007F ? 2 : 1;
  return width;
}

int displayWidth(const LicenseContext& context,
                 const icu::UnicodeString& text) {
  return displayWidth(context.getLocale(), text);
}

std::unique_ptr<LineList> breakText(const icu::Locale& locale,
                                    const icu::UnicodeString& text,
                                    int width) {
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalPointer<icu::BreakIterator> iterator(
      icu::BreakIterator::createLineInstance(locale, status));
  if (U_FAILURE(status) || iterator.isNull()) {
    diagnostic("Unable to create a BreakIterator");
    if (ruvoOptions[0])
      debugOut() << debugPrefix() << "UErrorCode = " << status << std::endl;
    return nullptr;
  }
  iterator->setText(text);
  int start = iterator->first();
  int end = start;
  int nextPos = iterator->next();

  std::unique_ptr<LineList> lines(new (std::nothrow) LineList);
  if (!lines) {
    diagnostic("Unable to allocate result in breakText");
    return nullptr;
  }

  while (end != icu::BreakIterator::DONE) {
    if (ruvoOptions[2]) {
      debugOut() << debugPrefix() << "-------------------" << std::endl;
      traceValue("start   : ", start);
      traceValue("end     : ", end);
      traceValue("nextPos : ", nextPos);
    }
    icu::UnicodeString candidate;
    text.extract(start, nextPos - start, candidate);
    int nl = text.indexOf(lineFeed, 0, 1, start, end - start);
    if (nl >= 0) {
      if (!emitLine(*lines, text, start, nl, 1)) {
        diagnostic(
            "Unable to allocate a new UnicodeString in breakText block 1");
        return nullptr;
      }
      start = end = nl + 1;
    } else if (displayWidth(locale, candidate) < width) {
      end = nextPos;
      nextPos = iterator->next();
    } else {
      if (start == end)
        end = start + width;
      if (!emitLine(*lines, text, start, end, 2)) {
        diagnostic(
            "Unable to allocate a new UnicodeString in breakText block 2");
        return nullptr;
      }
      start = end;
    }
  }
  int last = iterator->last();
  if (last > start && !emitLine(*lines, text, start, last, 3))
    return nullptr;

  if (lines->empty()) {
    if (ruvoOptions[0])
      debugOut() << debugPrefix()
                 << "Function breakText ended up with a vector of size "
                 << lines->size() << std::endl;
    return nullptr;
  }
  return lines;
}

std::unique_ptr<LineList> breakText(const LicenseContext& context,
                                    const icu::UnicodeString& text,
                                    int width) {
  return breakText(context.getLocale(), text, width);
}
