// How the rows of one dialog screen are shared out between the text, the
// empty lines ahead of the prompt, the prompt and the answer row.
#ifndef RUVO_CONSOLE_SCREEN_LAYOUT_H_
#define RUVO_CONSOLE_SCREEN_LAYOUT_H_

/// The rows of one screen besides the prompt.
struct ScreenLayout {
  /// Rows of text (licence or terms) at the top of every screen; at least 1.
  int textRows;
  /// Empty rows between the text and the prompt: 2, or 0 on a terminal with
  /// no room for them.
  int gapRows;
  /// True when the answer is typed at the end of the prompt's last row,
  /// which then goes out without its line feed; false when it has a row of
  /// its own below the prompt.
  bool answerOnPromptRow;
};

/// The layout of a screen of `height` rows whose prompt takes at most
/// `promptRows` rows. The screen is exactly `height` rows tall whenever the
/// terminal has room for the prompt, one line of text and the answer row;
/// the empty rows give way before the text does. With one row less, and
/// when `answerEchoedInPlace` (a terminal echoes the answer where it is
/// typed), the answer shares the prompt's last row. On a smaller terminal:
/// one line of text and both empty rows, taller than the terminal but
/// bounded.
ScreenLayout layOutScreen(int height, int promptRows, bool answerEchoedInPlace);

/// The fewest rows that hold a screen whose prompt takes `promptRows` rows:
/// the prompt, one line of text and the answer row.
int smallestScreenHeight(int promptRows);

#endif  // RUVO_CONSOLE_SCREEN_LAYOUT_H_
