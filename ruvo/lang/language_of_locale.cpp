#include "language_of_locale.h"

#include <cstring>

#include "diagnostics.h"

namespace {

const char* const chineseLanguage = "zh";
const char* const traditionalScript = "Hant";
// The one entry of the language sets with a country part.
const char* const traditionalChineseCode = "zh_TW";

}  // namespace

std::string languageCodeOf(const icu::Locale& locale) {
  const char* language = locale.getLanguage();
  if (strcmp(language, chineseLanguage) != 0)
    return language;
  // The language alone cannot tell the scripts apart, and a locale seldom
  // names its script: zh_TW and zh_HK are Traditional only by ICU's likely
  // subtags, which a named script (zh_Hans_TW) overrides.
  icu::Locale likely(locale);
  if (likely.getScript()[0] == '\0') {
    UErrorCode status = U_ZERO_ERROR;
    likely.addLikelySubtags(status);
    if (U_FAILURE(status)) {
      debugLine(std::string("No likely script for locale ") + locale.getName() +
                ": " + u_errorName(status));
      return language;
    }
  }
  if (strcmp(likely.getScript(), traditionalScript) == 0)
    return traditionalChineseCode;
  return language;
}
