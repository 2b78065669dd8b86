// The paragraphs and lines of a licence text, as a person finds a place in
// it with an editor: lines end at a line feed, paragraphs are the blocks of
// lines between blank lines.
#ifndef RUVO_LICENSE_TEXT_PARAGRAPHS_H_
#define RUVO_LICENSE_TEXT_PARAGRAPHS_H_

#include <cstdint>
#include <string>
#include <vector>

#include <unicode/unistr.h>

/// One paragraph of a text: a block of lines that are not blank.
struct Paragraph {
  /// Offset of its first code unit.
  int32_t start = 0;
  /// Offset behind its last code unit (the line feed that ends it is not
  /// part of it).
  int32_t end = 0;
  /// Number of its first line, from 1.
  int firstLine = 0;
  /// Number of its last line.
  int lastLine = 0;
};

/// The paragraphs of `text` in order. A line is blank when it holds only
/// white space (a carriage return among it).
std::vector<Paragraph> paragraphsOf(const icu::UnicodeString& text);

/// Where a code unit of a text stands.
struct TextPosition {
  /// The paragraph that holds it, from 1; 0 on a blank line.
  int paragraph = 0;
  /// Its line, from 1.
  int line = 1;
  /// Its column in characters (code points), from 1.
  int column = 1;
};

/// The position of the unit at `offset` in `text` (the end of the text for
/// an offset beyond it), whose paragraphs are `paragraphs`.
TextPosition positionOf(const icu::UnicodeString& text,
                        const std::vector<Paragraph>& paragraphs,
                        int32_t offset);

/// "paragraph 3, line 12, column 5"; without the paragraph on a blank line.
std::string describePosition(const TextPosition& position);

/// The number of characters (code points) from `offset` to the end of
/// `text`.
int32_t charactersFrom(const icu::UnicodeString& text, int32_t offset);

#endif  // RUVO_LICENSE_TEXT_PARAGRAPHS_H_
