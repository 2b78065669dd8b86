#include "language_set.h"

#include <cstring>

const LanguageEntry languageTable3[13] = {
    {"cs", "", "Czech"},         {"de", "", "German"},  {"en", "", "English"},
    {"es", "", "Spanish"},       {"fr", "", "French"},  {"it", "", "Italian"},
    {"ja", "", "Japanese"},      {"ko", "", "Korean"},  {"pl", "", "Polish"},
    {"pt", "", "Portuguese"},    {"tr", "", "Turkish"}, {"zh", "", "Chinese"},
    {"zh_TW", "", "Chinese_TW"},
};

const LanguageEntry languageTable4[17] = {
    {"cs", "", "Czech"},         {"de", "", "German"},
    {"el", "", "Greek"},         {"en", "", "English"},
    {"es", "", "Spanish"},       {"fr", "", "French"},
    {"it", "", "Italian"},       {"ja", "", "Japanese"},
    {"ko", "", "Korean"},        {"lt", "", "Lithuanian"},
    {"pl", "", "Polish"},        {"pt", "", "Portuguese"},
    {"ru", "", "Russian"},       {"sl", "", "Slovenian"},
    {"tr", "", "Turkish"},       {"zh", "", "Chinese"},
    {"zh_TW", "", "Chinese_TW"},
};

const LanguageEntry languageTable5[18] = {
    {"cs", "", "Czech"},        {"de", "", "German"},
    {"el", "", "Greek"},        {"en", "", "English"},
    {"es", "", "Spanish"},      {"fr", "", "French"},
    {"in", "id", "Indonesian"}, {"it", "", "Italian"},
    {"ja", "", "Japanese"},     {"ko", "", "Korean"},
    {"lt", "", "Lithuanian"},   {"pl", "", "Polish"},
    {"pt", "", "Portuguese"},   {"ru", "", "Russian"},
    {"sl", "", "Slovenian"},    {"tr", "", "Turkish"},
    {"zh", "", "Chinese"},      {"zh_TW", "", "Chinese_TW"},
};

namespace {

const LanguageEntry* tableOf(int languageSet) {
  switch (languageSet) {
    case 3:
      return languageTable3;
    case 4:
      return languageTable4;
    case 5:
      return languageTable5;
    default:
      return nullptr;
  }
}

// A code matches when it is a prefix of the looked-up string; an empty
// alternative code never matches.
bool matches(const char* code, const std::string& s) {
  size_t length = strlen(code);
  return length > 0 && s.compare(0, length, code) == 0;
}

bool hasCountry(const char* code) { return strchr(code, '_') != nullptr; }

}  // namespace

unsigned getLanguageCount(int languageSet) {
  switch (languageSet) {
    case 3:
      return sizeof(languageTable3) / sizeof(languageTable3[0]);
    case 4:
      return sizeof(languageTable4) / sizeof(languageTable4[0]);
    case 5:
      return sizeof(languageTable5) / sizeof(languageTable5[0]);
    default:
      return 0;
  }
}

const LanguageEntry* getLanguageEntry(int languageSet, unsigned i) {
  if (i >= getLanguageCount(languageSet))
    return nullptr;
  return &tableOf(languageSet)[i];
}

const LanguageEntry* findLanguageEntry(int languageSet, const std::string& s) {
  const LanguageEntry* table = tableOf(languageSet);
  unsigned count = getLanguageCount(languageSet);
  // A code with a country part wins over the bare language code that is
  // also a prefix of s, so zh_TW is found before zh.
  for (unsigned i = 0; i < count; ++i) {
    const LanguageEntry& entry = table[i];
    if (hasCountry(entry.code) && matches(entry.code, s))
      return &entry;
    if (hasCountry(entry.altCode) && matches(entry.altCode, s))
      return &entry;
  }
  for (unsigned i = 0; i < count; ++i) {
    const LanguageEntry& entry = table[i];
    if (matches(entry.code, s) || matches(entry.altCode, s))
      return &entry;
  }
  return nullptr;
}
