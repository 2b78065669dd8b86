// The language code under which a locale is looked up in a language set.
#ifndef RUVO_LANG_LANGUAGE_OF_LOCALE_H_
#define RUVO_LANG_LANGUAGE_OF_LOCALE_H_

#include <string>

#include <unicode/locid.h>

/// The code of `locale`'s language as the language sets name it: "zh_TW"
/// for Chinese whose script, given or likely by ICU's likely subtags, is
/// Traditional (zh_TW, zh_HK, zh_MO, zh_Hant, zh_Hant_CN); the language
/// part of the locale for every other locale ("zh" for zh_CN, zh_SG,
/// zh_Hans, "de" for de_DE, "id" for id_ID).
std::string languageCodeOf(const icu::Locale& locale);

#endif  // RUVO_LANG_LANGUAGE_OF_LOCALE_H_
