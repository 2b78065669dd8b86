/*
 * Exercises insert on a table private to each test and, in the last test, on the shared ConfigTab.
 * The fixture enters pairs through one helper and reads the table back through another, bucket by
 * bucket and along each chain, so expectations cover the stored content and its order as well as
 * the return code.
 */
#include "qz_config.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

/// A private table of the library's size, so that tests do not depend on
/// each other through ConfigTab.
class ConfigTable : public ::testing::Test {
 protected:
  /// Every entry of the table as "name=value".
  std::vector<std::string> entries() const {
    std::vector<std::string> found;
    for (const ConfigBucket& bucket : table_) {
      for (const ConfigEntry* entry = bucket.get(); entry != nullptr;
           entry = entry->next.get())
        found.push_back(entry->name + "=" + entry->value);
    }
    return found;
  }

  // Both strings are parameters that die on return, so whatever entries() shows later must have
  // been copied by insert.
  int enter(std::string name, std::string value, int buckets = 113) {
    return insert(name.data(), value.data(), table_, buckets);
  }

  ConfigBucket table_[113];
};

}  // namespace

TEST_F(ConfigTable, KeepsItsOwnCopies) {
  std::string name = "max_starters";
  std::string value = "4";
  EXPECT_EQ(insert(name.data(), value.data(), table_, 113), 0);
  name.assign("overwritten");
  value.assign("by the caller");
  EXPECT_EQ(entries(), std::vector<std::string>{"max_starters=4"});
}

TEST_F(ConfigTable, ReplacesTheValueOfAKnownKeyword) {
  EXPECT_EQ(enter("arch", "x86"), 0);
  EXPECT_EQ(enter("arch", "ppc"), 0);
  EXPECT_EQ(entries(), std::vector<std::string>{"arch=ppc"});
}

TEST_F(ConfigTable, KeepsKeywordsThatShareABucket) {
  // One bucket holds every keyword.
  EXPECT_EQ(enter("arch", "x86", 1), 0);
  EXPECT_EQ(enter("sysprio", "0", 1), 0);
  EXPECT_EQ(enter("", "empty name", 1), 0);
  // "arch" heads the chain here: its new value must leave it in first place with the two entries
  // behind it intact.
  EXPECT_EQ(enter("arch", "ppc", 1), 0);
  EXPECT_EQ(entries(),
            (std::vector<std::string>{"arch=ppc", "sysprio=0", "=empty name"}));
}

TEST_F(ConfigTable, RefusesMissingStringsAndEmptyTables) {
  char name[] = "arch";
  char value[] = "x86";
  EXPECT_EQ(insert(nullptr, value, table_, 113), -1);
  EXPECT_EQ(insert(name, nullptr, table_, 113), -1);
  EXPECT_EQ(insert(name, value, table_, 0), -1);
  EXPECT_EQ(insert(name, value, nullptr, 113), -1);
  EXPECT_TRUE(entries().empty());
}

TEST(ConfigTab, TakesEntriesOfTheLibrary) {
  std::string name = "polling_frequency";
  std::string value = "30";
  ASSERT_EQ(insert(name.data(), value.data(), ConfigTab, 113), 0);
  // Counts matches instead of comparing the whole content, since ConfigTab is shared by the
  // process and keeps this entry after the test.
  int matches = 0;
  for (const ConfigBucket& bucket : ConfigTab) {
    for (const ConfigEntry* entry = bucket.get(); entry != nullptr;
         entry = entry->next.get())
      matches += entry->name == name && entry->value == value;
  }
  EXPECT_EQ(matches, 1);
}
