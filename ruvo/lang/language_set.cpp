#include "language_set.h"

#include <cstring>
#include <iterator>

// The three sets, written by tools/generate_resources.py
// from its table of languages, the one list of them; edit it there.
// clang-format off
const LanguageEntry languageTable3[13] = {
    {"cs", "", "Czech"},
    {"de", "", "German"},
    {"en", "", "English"},
    {"es", "", "Spanish"},
    {"fr", "", "French"},
    {"it", "", "Italian"},
    {"ja", "", "Japanese"},
    {"ko", "", "Korean"},
    {"pl", "", "Polish"},
    {"pt", "", "Portuguese"},
    {"tr", "", "Turkish"},
    {"zh", "", "Chinese"},
    {"zh_TW", "", "Chinese_TW"},
};

const LanguageEntry languageTable4[17] = {
    {"cs", "", "Czech"},
    {"de", "", "German"},
    {"el", "", "Greek"},
    {"en", "", "English"},
    {"es", "", "Spanish"},
    {"fr", "", "French"},
    {"it", "", "Italian"},
    {"ja", "", "Japanese"},
    {"ko", "", "Korean"},
    {"lt", "", "Lithuanian"},
    {"pl", "", "Polish"},
    {"pt", "", "Portuguese"},
    {"ru", "", "Russian"},
    {"sl", "", "Slovenian"},
    {"tr", "", "Turkish"},
    {"zh", "", "Chinese"},
    {"zh_TW", "", "Chinese_TW"},
};

const LanguageEntry languageTable5[18] = {
    {"cs", "", "Czech"},
    {"de", "", "German"},
    {"el", "", "Greek"},
    {"en", "", "English"},
    {"es", "", "Spanish"},
    {"fr", "", "French"},
    {"in", "id", "Indonesian"},
    {"it", "", "Italian"},
    {"ja", "", "Japanese"},
    {"ko", "", "Korean"},
    {"lt", "", "Lithuanian"},
    {"pl", "", "Polish"},
    {"pt", "", "Portuguese"},
    {"ru", "", "Russian"},
    {"sl", "", "Slovenian"},
    {"tr", "", "Turkish"},
    {"zh", "", "Chinese"},
    {"zh_TW", "", "Chinese_TW"},
};
// clang-format on

namespace {

// Every set by its number, so that the entries and their count are looked up
// in one place.
struct LanguageTable {
  int languageSet;
  const LanguageEntry* entries;
  unsigned count;
};

// A new table needs a row here as well, or its set counts as unknown.
const LanguageTable languageTables[] = {
    {3, languageTable3, std::size(languageTable3)},
    {4, languageTable4, std::size(languageTable4)},
    {5, languageTable5, std::size(languageTable5)},
};

const LanguageTable* tableOf(int languageSet) {
  for (const LanguageTable& table : languageTables)
    if (table.languageSet == languageSet)
      return &table;
  return nullptr;
}

// A code matches when it is a prefix of the looked-up string; an empty
// alternative code never matches.
bool matches(const char* code, const std::string& s) {
  // Without the length test an empty alternative code would be a prefix of everything, and the
  // lookup would return Czech, the first row, for any string not caught by a country code. A
  // string shorter than the code does not match, and case counts.
  size_t length = strlen(code);
  return length > 0 && s.compare(0, length, code) == 0;
}

bool hasCountry(const char* code) { return strchr(code, '_') != nullptr; }

}  // namespace

unsigned getLanguageCount(int languageSet) {
  const LanguageTable* table = tableOf(languageSet);
  return table ? table->count : 0;
}

const LanguageEntry* getLanguageEntry(int languageSet, unsigned i) {
  // An unknown set has count 0, so it returns here for any index and the null from tableOf is
  // never dereferenced.
  if (i >= getLanguageCount(languageSet))
    return nullptr;
  return &tableOf(languageSet)->entries[i];
}

const LanguageEntry* findLanguageEntry(int languageSet, const std::string& s) {
  const LanguageTable* table = tableOf(languageSet);
  if (!table)
    return nullptr;
  // A code with a country part wins over the bare language code that is
  // also a prefix of s, so zh_TW is found before zh.
  for (unsigned i = 0; i < table->count; ++i) {
    const LanguageEntry& entry = table->entries[i];
    if (hasCountry(entry.code) && matches(entry.code, s))
      return &entry;
    if (hasCountry(entry.altCode) && matches(entry.altCode, s))
      return &entry;
  }
  // The first match in table order wins. For "zh_CN" the country pass finds nothing and this one
  // returns zh; in set 5 "id" reaches the row "in" through its alternative code.
  for (unsigned i = 0; i < table->count; ++i) {
    const LanguageEntry& entry = table->entries[i];
    if (matches(entry.code, s) || matches(entry.altCode, s))
      return &entry;
  }
  return nullptr;
}
