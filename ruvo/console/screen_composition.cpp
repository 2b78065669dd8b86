#include "screen_composition.h"

#include <sstream>

#include "codepage_stream.h"

namespace {

void writeLines(std::ostream& out, const LineList& lines) {
  for (const icu::UnicodeString& line : lines)
    writeInDefaultCodepage(out, line);
}

// The prompt, its last line without the line feed when the answer is typed
// behind it.
void writePrompt(std::ostream& out, const LineList& lines,
                 bool answerOnPromptRow) {
  if (!answerOnPromptRow || lines.empty()) {
    writeLines(out, lines);
    return;
  }
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    writeInDefaultCodepage(out, lines[i]);
  icu::UnicodeString last = lines.back();
  last.truncate(last.length() - 1);
  writeInDefaultCodepage(out, last);
}

// Into the screen's buffer: the stream is flushed once, before the answer
// is read, instead of once a line.
void writeEmptyLines(std::ostream& out, int count) {
  for (int i = 0; i < count; ++i)
    out << '\n';
}

}  // namespace

std::string composeScreen(const ScreenContent& content,
                          const ScreenLayout& layout) {
  std::ostringstream screen;
  const int shown = static_cast<int>(content.endLine - content.firstLine);
  icu::UnicodeString line;
  for (size_t index = content.firstLine; index < content.endLine; ++index) {
    content.text->copyLine(index, line);
    writeInDefaultCodepage(screen, line);
  }
  if (shown > 0 || content.emptyText == EmptyText::filled)
    writeEmptyLines(screen, layout.textRows - shown);
  // Prompts of either height end on the same row, right above the answer.
  writeEmptyLines(screen, layout.gapRows);
  writeEmptyLines(
      screen, content.promptHeight - static_cast<int>(content.prompt->size()));
  writePrompt(screen, *content.prompt, layout.answerOnPromptRow);
  return screen.str();
}
