/*
 * Pins down the language tables and their lookup: which entry a code finds, the order and number
 * of entries in each set, and the display names. The expected lists are written out by hand, so a
 * change to a table has to be made here too.
 */
#include "language_set.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Turns a null result into "none", so that hits and misses fit in one table of cases.
std::string codeFound(int set, const std::string& s) {
  const LanguageEntry* entry = findLanguageEntry(set, s);
  return entry ? entry->code : "none";
}

// The cases cover a longer string that still matches by prefix (kok finds ko), the country code
// winning over zh, the alternative code id that only set 5 has, and misses through case, an empty
// string or an unknown set number.
TEST(LanguageSet, LookupFollowsPrefixAndCountryRules) {
  struct Case {
    int set;
    const char* s;
    const char* expected;
  } cases[] = {
      {3, "de", "de"},       {4, "de", "de"},       {5, "de", "de"},
      {3, "el", "none"},     {4, "el", "el"},       {5, "el", "el"},
      {5, "zh", "zh"},       {5, "zh_TW", "zh_TW"}, {5, "zh_TWx", "zh_TW"},
      {3, "zh_TW", "zh_TW"}, {5, "zh_CN", "zh"},    {5, "id", "in"},
      {5, "in", "in"},       {3, "id", "none"},     {4, "in", "none"},
      {5, "kok", "ko"},      {5, "enm", "en"},      {5, "", "none"},
      {5, "EN", "none"},     {6, "en", "none"},     {0, "de", "none"},
      {-1, "zh_TW", "none"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, codeFound(c.set, c.s))
        << "set " << c.set << ", code '" << c.s << "'";
}

TEST(LanguageSet, SetsHoldTheirLanguagesInCodeOrder) {
  const std::vector<std::string> set3 = {"cs", "de", "en",   "es", "fr",
                                         "it", "ja", "ko",   "pl", "pt",
                                         "tr", "zh", "zh_TW"};
  const std::vector<std::string> set4 = {"cs", "de", "el", "en", "es",   "fr",
                                         "it", "ja", "ko", "lt", "pl",   "pt",
                                         "ru", "sl", "tr", "zh", "zh_TW"};
  const std::vector<std::string> set5 = {"cs", "de", "el", "en", "es", "fr",
                                         "in", "it", "ja", "ko", "lt", "pl",
                                         "pt", "ru", "sl", "tr", "zh", "zh_TW"};
  for (auto& expected : {std::make_pair(3, set3), std::make_pair(4, set4),
                         std::make_pair(5, set5)}) {
    std::vector<std::string> walked;
    // The walk ends at the first null entry, so it also shows that every index below the count
    // gives an entry.
    for (unsigned i = 0;
         const LanguageEntry* e = getLanguageEntry(expected.first, i); ++i)
      walked.push_back(e->code);
    EXPECT_EQ(expected.second, walked) << "set " << expected.first;
    EXPECT_EQ(expected.second.size(), getLanguageCount(expected.first));
  }
  EXPECT_EQ(0u, getLanguageCount(7));
  EXPECT_EQ(nullptr, getLanguageEntry(7, 0));
  // Set 3 has thirteen entries, so 12 is its last index and 13 the first one refused.
  EXPECT_EQ(nullptr, getLanguageEntry(3, 13));
}

TEST(LanguageSet, DisplayNamesAreTheCopyStems) {
  const LanguageEntry* tw = findLanguageEntry(5, "zh_TW");
  ASSERT_NE(nullptr, tw);
  EXPECT_STREQ("Chinese_TW", tw->displayName);
  const LanguageEntry* in = findLanguageEntry(5, "id");
  ASSERT_NE(nullptr, in);
  EXPECT_STREQ("Indonesian", in->displayName);
  EXPECT_STREQ("id", in->altCode);
  // Walking set 5 is enough, because it contains every language of sets 3 and 4. The names must
  // hold no space, which is why Traditional Chinese is spelt with an underscore.
  for (unsigned i = 0; i < getLanguageCount(5); ++i) {
    std::string name = getLanguageEntry(5, i)->displayName;
    EXPECT_EQ(std::string::npos, name.find(' ')) << name;
  }
}

}  // namespace
