#include "codepage_stream.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string written(const icu::UnicodeString& text) {
  std::ostringstream out;
  writeInDefaultCodepage(out, text);
  return out.str();
}

// ICU on Linux has UTF-8 as its default codepage.
TEST(CodepageStream, WritesTheTextInTheDefaultCodepage) {
  struct Case {
    const char* what;
    std::u16string text;
    std::string bytes;
  } cases[] = {
      {"nothing", u"", ""},
      {"ASCII", u"ab\n", "ab\n"},
      {"beyond ASCII", u"Gr\u00fc\u00dfe \u65e5 \U0001F600\n",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE6\x97\xA5 \xF0\x9F\x98\x80\n"},
      {"a lone lead surrogate inside", u"a\xD800z", "a\xEF\xBF\xBDz"},
      {"a lone trail surrogate", u"a\xDC00z", "a\xEF\xBF\xBDz"},
      {"a lead surrogate at the end is left out", u"ab\xD800", "ab"},
  };
  for (const Case& c : cases) {
    icu::UnicodeString text(c.text.data(), static_cast<int32_t>(c.text.size()));
    EXPECT_EQ(c.bytes, written(text)) << c.what;
  }
}

TEST(CodepageStream, EachWriteIsAConversionOfItsOwn) {
  // A pair split over two writes is two lone surrogates.
  std::ostringstream out;
  writeInDefaultCodepage(out, icu::UnicodeString(u"a\xD83D"));
  writeInDefaultCodepage(out, icu::UnicodeString(u"\xDE00z"));
  EXPECT_EQ("a\xEF\xBF\xBDz", out.str());
}

TEST(CodepageStream, ALongTextIsWrittenWhole) {
  // Three bytes and four bytes a character, so that the conversion's blocks
  // end inside characters and between the halves of pairs.
  icu::UnicodeString text;
  for (int i = 0; i < 3000; ++i)
    text.append(static_cast<UChar32>(i % 2 ? 0x65E5 : 0x1F600));
  std::string expected;
  text.toUTF8String(expected);
  EXPECT_EQ(expected, written(text));
}

}  // namespace
