#include "break_failure.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "text_breaking.h"

namespace {

TEST(BreakFailure, SaysWhyInWords) {
  using Kind = BreakFailure::Kind;
  EXPECT_EQ("", BreakFailure().reason());
  EXPECT_EQ("Cannot allocate memory", BreakFailure(Kind::noMemory).reason());
  EXPECT_EQ("the text is empty", BreakFailure(Kind::emptyText).reason());
  EXPECT_EQ("ICU has no line iterator for it (U_MISSING_RESOURCE_ERROR)",
            BreakFailure(Kind::noIterator, U_MISSING_RESOURCE_ERROR).reason());
  // ICU short of memory is the system short of it.
  const BreakFailure icuMemory(Kind::noIterator, U_MEMORY_ALLOCATION_ERROR);
  EXPECT_EQ(Kind::noMemory, icuMemory.kind());
  EXPECT_EQ("Cannot allocate memory", icuMemory.reason());
}

// A text that ends before its first unit, or has none, gives no line, and
// the breaking says so; a text with a line leaves the reason alone.
TEST(BreakFailure, AnEmptyTextIsSaidToBeEmpty) {
  const icu::Locale locale("en");
  const UChar zeroFirst[] = {0x0000, 'a', 0x000A};
  for (const icu::UnicodeString& text :
       {icu::UnicodeString(), icu::UnicodeString(zeroFirst, 0)}) {
    BreakFailure why;
    EXPECT_EQ(nullptr, breakText(locale, text, 80, &why));
    EXPECT_EQ(BreakFailure::Kind::emptyText, why.kind());
  }
  BreakFailure why;
  EXPECT_NE(nullptr,
            breakText(locale, UNICODE_STRING_SIMPLE("Agreement\n"), 80, &why));
  EXPECT_EQ(BreakFailure::Kind::none, why.kind());
}

}  // namespace
