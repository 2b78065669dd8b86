#include "screen_layout.h"

#include "terminal_geometry.h"

namespace {

// The row the user types on; the rest of reservedLines are the empty rows.
const int answerRows = 1;

}  // namespace

ScreenLayout layOutScreen(int height, int promptRows,
                          bool answerEchoedInPlace) {
  const int gapRows = reservedLines - answerRows;
  const int roomy = height - promptRows - reservedLines;
  if (roomy >= 1)
    return {roomy, gapRows, false};
  // A small terminal keeps its text in view: without the empty rows the
  // screen still fits, and a screen that fits shows its first line.
  const int tight = height - promptRows - answerRows;
  if (tight >= 1)
    return {tight, 0, false};
  // One row short, the answer can still be typed behind the prompt, as a
  // shell prompt is. Not through a pipe: there the echo of the answer is
  // a line of its own.
  const int shared = height - promptRows;
  if (answerEchoedInPlace && shared >= 1)
    return {shared, 0, true};
  // Nothing fits. One line a screen still lets Enter advance, and the
  // screen stays bounded.
  return {1, gapRows, false};
}

int smallestScreenHeight(int promptRows) { return promptRows + 1 + answerRows; }
