// The languages a product ships its licence agreement in: three fixed sets.
#ifndef RUVO_LANG_LANGUAGE_SET_H_
#define RUVO_LANG_LANGUAGE_SET_H_

#include <string>

/// One language of a language set.
struct LanguageEntry {
  /// Language code of the licence files and the resource ("de", "zh_TW").
  const char* code;
  /// A second code that selects the same entry; empty for all but "in".
  const char* altCode;
  /// English name of the language; the stem of its text copy.
  const char* displayName;
};

/// Set 3: thirteen languages in code order.
extern const LanguageEntry languageTable3[13];
/// Set 4: seventeen languages in code order.
extern const LanguageEntry languageTable4[17];
/// Set 5, the default: eighteen languages in code order.
extern const LanguageEntry languageTable5[18];

/// Number of entries of set `languageSet`; 0 for a number other than 3-5.
unsigned getLanguageCount(int languageSet);

/// Entry `i` of set `languageSet` in table order, or null when `i` is not
/// below the count.
const LanguageEntry* getLanguageEntry(int languageSet, unsigned i);

/// The entry whose code (or alternative code) is a prefix of `code`,
/// codes with a country part first; null when none matches.
const LanguageEntry* findLanguageEntry(int languageSet,
                                       const std::string& code);

#endif  // RUVO_LANG_LANGUAGE_SET_H_
