#include "text_paragraphs.h"

#include <gtest/gtest.h>

namespace {

icu::UnicodeString fromUtf8(const std::string& text) {
  return icu::UnicodeString::fromUTF8(text);
}

// Each paragraph as "first line-last line".
std::string outline(const icu::UnicodeString& text) {
  std::string lines;
  for (const Paragraph& p : paragraphsOf(text)) {
    lines += (lines.empty() ? "" : " ") + std::to_string(p.firstLine) + "-" +
             std::to_string(p.lastLine);
    EXPECT_NE(0x0A, text.charAt(p.end - 1)) << "a line feed in a paragraph";
  }
  return lines;
}

TEST(TextParagraphs, BlankLinesOfAnyWhiteSpaceSeparateParagraphs) {
  struct Case {
    const char* text;
    const char* paragraphs;
  } cases[] = {
      {"", ""},
      {"\n\n \n", ""},
      {"one", "1-1"},
      {"one\ntwo\n", "1-2"},
      {"one\n\ntwo\n", "1-1 3-3"},
      {"\n\none\n \t \ntwo\nthree", "3-3 5-6"},
      // A carriage return, a no-break space and an ideographic space are
      // white space too: Windows line ends leave the paragraphs as they are.
      {"one\r\n\r\ntwo\r\n", "1-1 3-3"},
      {"one\n\xC2\xA0\ntwo\n\xE3\x80\x80\nthree", "1-1 3-3 5-5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.paragraphs, outline(fromUtf8(c.text))) << c.text;
}

TEST(TextParagraphs, PositionsCountLinesFromOneAndColumnsInCharacters) {
  // "é" is one unit, "😀" two: both are one column.
  const icu::UnicodeString text =
      fromUtf8("Title\n\nab\xC3\xA9\xF0\x9F\x98\x80x\nsecond line\n\n\nlast");
  const std::vector<Paragraph> paragraphs = paragraphsOf(text);
  ASSERT_EQ(3u, paragraphs.size());
  struct Case {
    int32_t offset;
    const char* where;
  } cases[] = {
      {0, "paragraph 1, line 1, column 1"},
      {4, "paragraph 1, line 1, column 5"},
      {5, "line 1, column 6"},  // the line feed that ends the paragraph
      {6, "line 2, column 1"},
      {7, "paragraph 2, line 3, column 1"},
      {12, "paragraph 2, line 3, column 5"},  // behind the pair
      {14, "paragraph 2, line 4, column 1"},
      {27, "line 6, column 1"},
      {28, "paragraph 3, line 7, column 1"},
      {text.length(), "line 7, column 5"},
      {text.length() + 10, "line 7, column 5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.where, describePosition(positionOf(text, paragraphs, c.offset)))
        << c.offset;
}

TEST(TextParagraphs, CharactersFromCountsCodePointsToTheEnd) {
  const icu::UnicodeString text = fromUtf8("a\xF0\x9F\x98\x80z");
  EXPECT_EQ(3, charactersFrom(text, 0));
  EXPECT_EQ(2, charactersFrom(text, 1));
  EXPECT_EQ(1, charactersFrom(text, 3));
  EXPECT_EQ(0, charactersFrom(text, 4));
  EXPECT_EQ(0, charactersFrom(text, 99));
}

}  // namespace
