/*
 * Checks valueFits against a table of values for each kind, with the edges of each rule beside
 * ordinary values.
 */
#include "value_kind.h"

#include <gtest/gtest.h>

TEST(ValueKind, JudgesValuesByKind) {
  // The long numbers are the 64-bit maximum, one above it and one below the minimum. " 12" must
  // fail although strtoll itself would skip the blank. Blanks around a value spoil a boolean but
  // not a list of names.
  struct Case {
    ValueKind kind;
    const char* value;
    bool fits;
  } cases[] = {
      {ValueKind::integer, "0", true},
      {ValueKind::integer, "120", true},
      {ValueKind::integer, "-3", true},
      {ValueKind::integer, "+3", true},
      {ValueKind::integer, "9223372036854775807", true},
      {ValueKind::integer, "9223372036854775808", false},
      {ValueKind::integer, "-9223372036854775809", false},
      {ValueKind::integer, "", false},
      {ValueKind::integer, "-", false},
      {ValueKind::integer, "12a", false},
      {ValueKind::integer, " 12", false},
      {ValueKind::integer, "1.5", false},
      {ValueKind::integer, "5=5", false},
      {ValueKind::boolean, "true", true},
      {ValueKind::boolean, "FALSE", true},
      {ValueKind::boolean, "Yes", true},
      {ValueKind::boolean, "no", true},
      {ValueKind::boolean, "", false},
      {ValueKind::boolean, "1", false},
      {ValueKind::boolean, "maybe", false},
      {ValueKind::boolean, "true ", false},
      {ValueKind::nameList, "node1", true},
      {ValueKind::nameList, "node1 node-2\tnode_3.example", true},
      {ValueKind::nameList, "  padded  ", true},
      {ValueKind::nameList, "", false},
      {ValueKind::nameList, "   ", false},
      {ValueKind::nameList, "a,b", false},
      {ValueKind::nameList, "a;b", false},
      {ValueKind::string, "", true},
      {ValueKind::string, "(Memory >= 64) && x=y", true},
  };
  for (const Case& c : cases) {
    // Puts the kind and the quoted value in the failure message, so that an empty or blank value
    // stays visible there.
    SCOPED_TRACE(std::string(describeKind(c.kind)) + " \"" + c.value + "\"");
    EXPECT_EQ(valueFits(c.kind, c.value), c.fits);
  }
}
