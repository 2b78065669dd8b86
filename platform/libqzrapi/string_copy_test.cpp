#include "qz_config.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

TEST(StringCopy, IsAnEqualTextInItsOwnMemoryReleasedWithFree) {
  for (const char* original : {"", "spool", "a value with = and $(x)"}) {
    std::string text = original;
    char* copy = strdupx(text.c_str());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, text.c_str());
    EXPECT_STREQ(copy, original);
    // Writable and apart: callers hand the copy to functions that split it
    // in place.
    copy[0] = 'X';
    EXPECT_EQ(text, original);
    // A copy from new[] instead of malloc makes the sanitizer build fail here.
    std::free(copy);
  }
}

TEST(StringCopy, OfNullIsNull) { EXPECT_EQ(strdupx(nullptr), nullptr); }
