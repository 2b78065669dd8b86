// The bytes of a screen, from its lines, its prompt and its layout.
#include "screen_composition.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <unicode/unistr.h>

namespace {

LineList listOf(const std::vector<std::string>& lines) {
  LineList list;
  for (const std::string& line : lines)
    EXPECT_TRUE(list.push_back(icu::UnicodeString::fromUTF8(line)));
  return list;
}

TEST(ScreenComposition, TextFillerGapAndPromptAddUpToTheLayout) {
  const LineList text = listOf({"l0\n", "l1\n", "l2\n", "l3\n"});
  const LineList one = listOf({"P\n"});
  const LineList two = listOf({"Q1\n", "Q2\n"});
  const EmptyText leftOut = EmptyText::leftOut;
  const EmptyText filled = EmptyText::filled;
  // Every prompt has two rows kept for it.
  struct Case {
    size_t first, end;
    EmptyText emptyText;
    const LineList* prompt;
    ScreenLayout layout;
    std::string screen;
  } cases[] = {
      // A full screen.
      {1, 4, leftOut, &two, {3, 2, false}, "l1\nl2\nl3\n\n\nQ1\nQ2\n"},
      // The rest of the text, filled up.
      {3, 4, leftOut, &two, {3, 2, false}, "l3\n\n\n\n\nQ1\nQ2\n"},
      // A shorter prompt, moved down to end where the taller one ends.
      {0, 2, leftOut, &one, {2, 2, false}, "l0\nl1\n\n\n\nP\n"},
      // The answer typed behind the prompt.
      {0, 1, leftOut, &two, {1, 0, true}, "l0\nQ1\nQ2"},
      // The prompt asked again, or a screen behind the end of the licence.
      {2, 2, leftOut, &two, {3, 2, false}, "\n\nQ1\nQ2\n"},
      // A page behind the end of the terms.
      {4, 4, filled, &two, {3, 2, false}, "\n\n\n\n\nQ1\nQ2\n"},
      // The same on a terminal of two rows.
      {4, 4, filled, &one, {1, 0, true}, "\n\nP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.screen));
    ScreenContent content;
    content.text = &text;
    content.firstLine = c.first;
    content.endLine = c.end;
    content.emptyText = c.emptyText;
    content.prompt = c.prompt;
    content.promptHeight = 2;
    EXPECT_EQ(c.screen, composeScreen(content, c.layout));
  }
}

}  // namespace
