#include "text_breaking.h"

#include "lazy_lines.h"
#include "license_context.h"

// A whole text is the lazy breaking asked for every line at once: one loop
// serves both, so the two cannot come to different lines.
std::unique_ptr<LineList> breakText(const icu::Locale& locale,
                                    const icu::UnicodeString& text, int width) {
  std::unique_ptr<LazyLines> lines = LazyLines::start(locale, text, width);
  return lines ? lines->takeAll() : nullptr;
}

std::unique_ptr<LineList> breakText(const LicenseContext& context,
                                    const icu::UnicodeString& text, int width) {
  return breakText(context.getLocale(), text, width);
}
