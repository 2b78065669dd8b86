/*
 * Exercises get_var through a helper that gives it a writable copy and turns the pieces into
 * strings of their own.
 */
#include "qz_config.h"

#include <string>

#include <gtest/gtest.h>

namespace {

struct Split {
  int result;
  std::string left, name, right;
};

Split splitReference(const std::string& value) {
  // get_var writes terminators into its argument, so it works on a copy and the original stays for
  // comparison.
  std::string text = value;
  char* left = nullptr;
  char* name = nullptr;
  char* right = nullptr;
  Split split;
  split.result = get_var(text.data(), &left, &name, &right);
  if (split.result != 0) {
    // The pointers lead into the local text, so the pieces are copied out before it goes away.
    split.left = left;
    split.name = name;
    split.right = right;
  } else {
    EXPECT_EQ(text, value) << "a value without a reference must stay whole";
    EXPECT_EQ(left, nullptr);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(right, nullptr);
  }
  return split;
}

}  // namespace

TEST(VariableReference, IsFoundAndSplitAroundTheName) {
  // Only the first complete reference is split, so "$(b)" stays in the right part. In "$(
  // $(job_1)" a blank follows the first "$(", and the search moves on to the second.
  struct Case {
    const char* value;
    const char* left;
    const char* name;
    const char* right;
  } cases[] = {
      {"$(home)", "", "home", ""},
      {"/u/$(user)/spool", "/u/", "user", "/spool"},
      {"$(a)$(b)", "", "a", "$(b)"},
      {"$( $(job_1)", "$( ", "job_1", ""},
      {"$$(x))", "$", "x", ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Split split = splitReference(c.value);
    EXPECT_EQ(split.result, 1);
    EXPECT_EQ(split.left, c.left);
    EXPECT_EQ(split.name, c.name);
    EXPECT_EQ(split.right, c.right);
  }
}

TEST(VariableReference, NeedsDollarParenthesesAroundAName) {
  for (const char* value : {"", "plain", "$home", "$(", "$()", "$(a b)", "$(a",
                            "(a)", "$ (a)", "$(a.b)", "${a}"}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(splitReference(value).result, 0);
  }
}

TEST(VariableReference, InNoTextIsNone) {
  char* left = nullptr;
  char* name = nullptr;
  char* right = nullptr;
  EXPECT_EQ(get_var(nullptr, &left, &name, &right), 0);
}
