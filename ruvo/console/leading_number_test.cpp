/*
 * Runs a table of texts through readLeadingNumber and checks both the result and what is left in
 * `number`, for texts that are read and texts that are refused.
 */
#include "leading_number.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(LeadingNumber, ReadsWhatAtoiReadsAndRefusesWhatDoesNotFitAnInt) {
  struct Case {
    const char* text;
    bool read;
    // Compared only when `read` is true; the 0 in refused rows is a filler.
    int number;
  } cases[] = {
      {"1", true, 1},
      {" 1", true, 1},
      {"\t 99", true, 99},
      {"+1", true, 1},
      {"-1", true, -1},
      {"01", true, 1},
      {"1abc", true, 1},
      {"99th", true, 99},
      {"0x10", true, 0},
      {"2 2", true, 2},
      {"0", true, 0},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      // Beyond an int: atoi would wrap these to 1, 1, INT_MIN and garbage.
      {"4294967297", false, 0},
      {"-4294967295", false, 0},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999", false, 0},
      {"99999999999999999999999999", false, 0},
      {"4294967297x", false, 0},
      // No digits where they would have to begin.
      {"", false, 0},
      {"   ", false, 0},
      {"abc", false, 0},
      {"-", false, 0},
      {"+ 1", false, 0},
      {"q1", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects 12345, so a success that leaves `number` unset fails the check below.
    int number = 12345;
    EXPECT_EQ(c.read, readLeadingNumber(c.text, number))
        << "[" << c.text << "]";
    // After a refusal the starting value must still be there: "abc" expects 12345, while "0x10"
    // expects the 0 read before the x.
    EXPECT_EQ(c.read ? c.number : 12345, number) << "[" << c.text << "]";
  }
}

}  // namespace
