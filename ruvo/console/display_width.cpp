/*
 * Counts columns by UTF-16 code unit, not by character: the locale's language picks the rule, and
 * the context overload passes on its current locale.
 */
#include "display_width.h"

#include <cstring>

#include "license_context.h"

bool isWideLanguage(const icu::Locale& locale) {
  // Only the language is compared, so country and script do not matter: zh_Hant_TW is wide too.
  const char* language = locale.getLanguage();
  return strcmp(language, icu::Locale::getKorean().getLanguage()) == 0 ||
         strcmp(language, icu::Locale::getJapanese().getLanguage()) == 0 ||
         strcmp(language, icu::Locale::getChinese().getLanguage()) == 0 ||
         strcmp(language, icu::Locale::getTraditionalChinese().getLanguage()) ==
             0;
}

int displayWidth(const icu::Locale& locale, const icu::UnicodeString& text) {
  if (!isWideLanguage(locale))
    return text.length();
  // In Japanese "日本\n" gives 2 + 2 + 1 = 5.
  int width = 0;
  for (int i = 0; i < text.length(); ++i)
    width += wideRuleColumns(text.charAt(i));
  return width;
}

int displayWidth(const LicenseContext& context,
                 const icu::UnicodeString& text) {
  return displayWidth(context.getLocale(), text);
}
