// The bytes of one screen of the dialog or the pager, put together from its
// lines and its layout before a single write.
#ifndef RUVO_CONSOLE_SCREEN_COMPOSITION_H_
#define RUVO_CONSOLE_SCREEN_COMPOSITION_H_

#include <cstddef>
#include <string>

#include "line_list.h"
#include "screen_layout.h"

/// How a screen that shows no line of text begins.
enum class EmptyText {
  filled,   ///< With its text rows, empty: a page behind the end of the terms.
  leftOut,  ///< With the rows under the text: a prompt asked again.
};

/// What one screen shows, from the top down.
struct ScreenContent {
  /// The lines of the text rows: lines `firstLine` up to `endLine` of
  /// `text`, at most as many as the layout has text rows.
  const LineList* text = nullptr;
  /// The first line of `text` on the screen.
  size_t firstLine = 0;
  /// Behind the last line of `text` on the screen; `firstLine` for none.
  size_t endLine = 0;
  /// How the screen begins when it shows no line of text.
  EmptyText emptyText = EmptyText::leftOut;
  /// The prompt under the text.
  const LineList* prompt = nullptr;
  /// The rows kept for the prompt: a shorter one is moved down to end on
  /// the row where the tallest ends.
  int promptHeight = 0;
};

/// The screen as it goes out: the lines of text, then empty rows up to the
/// layout's text rows (all of it left out for a screen without a line of
/// text, unless EmptyText::filled); the gap; the empty rows above a
/// prompt shorter than the rows kept for it; the prompt, whose last line
/// goes out without its line feed when the answer is typed behind it.
std::string composeScreen(const ScreenContent& content,
                          const ScreenLayout& layout);

#endif  // RUVO_CONSOLE_SCREEN_COMPOSITION_H_
