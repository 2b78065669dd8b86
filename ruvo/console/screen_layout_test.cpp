#include "screen_layout.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ScreenLayout, EmptyRowsGiveWayBeforeTheText) {
  struct Case {
    int height, promptRows;
    bool onTerminal;
    int textRows, gapRows;
    bool answerOnPromptRow;
  } cases[] = {
      {24, 4, true, 17, 2, false},
      {12, 4, false, 5, 2, false},
      {8, 4, true, 1, 2, false},
      {7, 4, true, 2, 0, false},
      {6, 4, false, 1, 0, false},
      // One row short of a line: on a terminal the answer shares the
      // prompt's last row; through a pipe the screen is as it always was.
      {5, 4, true, 1, 0, true},
      {5, 4, false, 1, 2, false},
      {4, 4, true, 1, 2, false},
      {2, 4, true, 1, 2, false},
      {0, 4, true, 1, 2, false},
      {-3, 4, false, 1, 2, false},
      // The pager: the More line is its prompt.
      {24, 1, true, 20, 2, false},
      {12, 1, false, 8, 2, false},
      {5, 1, true, 1, 2, false},
      {4, 1, true, 2, 0, false},
      {3, 1, false, 1, 0, false},
      {2, 1, true, 1, 0, true},
      {2, 1, false, 1, 2, false},
      {1, 1, true, 1, 2, false},
      // German prompts at 30 columns take 11 rows.
      {12, 11, true, 1, 0, true},
      {13, 11, true, 1, 0, false},
      {10, 8, true, 1, 0, false},
      {10, 7, false, 2, 0, false},
      {10, 6, true, 1, 2, false},
  };
  for (const Case& c : cases) {
    ScreenLayout layout = layOutScreen(c.height, c.promptRows, c.onTerminal);
    std::string context = std::to_string(c.height) + " rows, prompt of " +
                          std::to_string(c.promptRows) +
                          (c.onTerminal ? ", terminal" : ", pipe");
    EXPECT_EQ(c.textRows, layout.textRows) << context;
    EXPECT_EQ(c.gapRows, layout.gapRows) << context;
    EXPECT_EQ(c.answerOnPromptRow, layout.answerOnPromptRow) << context;
  }
}

TEST(ScreenLayout, EveryScreenWithRoomForALineFillsTheTerminalExactly) {
  for (bool onTerminal : {false, true}) {
    for (int promptRows = 1; promptRows <= 20; ++promptRows) {
      for (int height = 1; height <= 60; ++height) {
        ScreenLayout layout = layOutScreen(height, promptRows, onTerminal);
        std::string context = std::to_string(height) + " rows, prompt of " +
                              std::to_string(promptRows) +
                              (onTerminal ? ", terminal" : ", pipe");
        ASSERT_GE(layout.textRows, 1) << context;
        int rows = layout.textRows + layout.gapRows + promptRows +
                   (layout.answerOnPromptRow ? 0 : 1);
        bool roomForALine = height >= promptRows + 2 ||
                            (onTerminal && height == promptRows + 1);
        EXPECT_EQ(roomForALine ? height : promptRows + 4, rows) << context;
      }
    }
  }
}

// The smallest height is the one from which every screen, through a pipe
// as on a terminal, fits with a line of text and its answer row.
TEST(ScreenLayout, SmallestHeightIsThePromptALineAndTheAnswerRow) {
  for (int promptRows = 1; promptRows <= 20; ++promptRows) {
    const int smallest = smallestScreenHeight(promptRows);
    EXPECT_EQ(promptRows + 2, smallest);
    const ScreenLayout fits = layOutScreen(smallest, promptRows, false);
    EXPECT_EQ(1, fits.textRows);
    EXPECT_EQ(smallest, fits.textRows + fits.gapRows + promptRows + 1);
    const ScreenLayout short1 = layOutScreen(smallest - 1, promptRows, false);
    EXPECT_GT(short1.textRows + short1.gapRows + promptRows + 1, smallest - 1);
  }
}

}  // namespace
