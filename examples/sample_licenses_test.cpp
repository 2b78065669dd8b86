// The built sample licence set: every file ruvo needs for language set 5 is
// there, is UTF-16 with a mark, says exactly what its UTF-8 source says, and
// is long enough to page through.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "test_support.h"

namespace {

const char* const languageCodes[] = {
    "cs", "de", "el", "en", "es", "fr", "in", "it", "ja",
    "ko", "lt", "pl", "pt", "ru", "sl", "tr", "zh", "zh_TW",
};

// The build writes these languages big-endian and all others little-endian.
bool isBigEndianLanguage(const std::string& code) {
  return code == "de" || code == "ja" || code == "ru";
}

std::string builtPath(const std::string& name) {
  return std::string(SAMPLE_LICENSE_DIR) + "/" + name;
}

std::string sourcePath(const std::string& name) {
  return std::string(SAMPLE_LICENSE_SOURCE_DIR) + "/" + name + ".txt";
}

/// A UTF-16 file taken apart.
struct DecodedText {
  bool bigEndian = false;
  std::vector<char32_t> codePoints;
};

// Strict on purpose: a reader that guesses would hide a file that ruvo's
// UTF-16 reader cannot take.
bool decodeUtf16(const std::string& bytes, DecodedText& text,
                 std::string& error) {
  if (bytes.size() < 2 || bytes.size() % 2 != 0) {
    error = "odd length or no byte-order mark";
    return false;
  }
  const unsigned char b0 = static_cast<unsigned char>(bytes[0]);
  const unsigned char b1 = static_cast<unsigned char>(bytes[1]);
  if (b0 == 0xFE && b1 == 0xFF) {
    text.bigEndian = true;
  } else if (b0 == 0xFF && b1 == 0xFE) {
    text.bigEndian = false;
  } else {
    error = "no byte-order mark";
    return false;
  }
  auto unitAt = [&](size_t i) -> char16_t {
    const unsigned char first = static_cast<unsigned char>(bytes[i]);
    const unsigned char second = static_cast<unsigned char>(bytes[i + 1]);
    return text.bigEndian ? static_cast<char16_t>((first << 8) | second)
                          : static_cast<char16_t>((second << 8) | first);
  };
  for (size_t i = 2; i < bytes.size(); i += 2) {
    const char16_t unit = unitAt(i);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 2 >= bytes.size()) {
        error = "unpaired high surrogate at the end";
        return false;
      }
      const char16_t low = unitAt(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) {
        error = "unpaired high surrogate at byte " + std::to_string(i);
        return false;
      }
      text.codePoints.push_back(0x10000 + ((unit - 0xD800) << 10) +
                                (low - 0xDC00));
      i += 2;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      error = "unpaired low surrogate at byte " + std::to_string(i);
      return false;
    } else {
      text.codePoints.push_back(unit);
    }
  }
  return true;
}

std::string toUtf8(const std::vector<char32_t>& codePoints) {
  std::string out;
  for (char32_t c : codePoints) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Loads a built file; a failure is reported and leaves `text` empty.
::testing::AssertionResult loadBuilt(const std::string& name,
                                     DecodedText& text) {
  const std::string path = builtPath(name);
  if (!testing_support::pathExists(path))
    return ::testing::AssertionFailure() << path << " was not built";
  std::string error;
  if (!decodeUtf16(testing_support::readFile(path), text, error))
    return ::testing::AssertionFailure() << path << ": " << error;
  return ::testing::AssertionSuccess();
}

int displayColumns(char32_t c) {
  const int width = u_getIntPropertyValue(static_cast<UChar32>(c),
                                          UCHAR_EAST_ASIAN_WIDTH);
  return (width == U_EA_WIDE || width == U_EA_FULLWIDTH) ? 2 : 1;
}

// Lines on a terminal of 79 usable columns, each paragraph (one source line)
// taking as many rows as its columns need and an empty line one row. Real
// breaking at word boundaries needs at least as many.
int terminalRows(const std::vector<char32_t>& text) {
  const int usableColumns = 79;
  int rows = 0;
  int columns = 0;
  bool lineOpen = false;
  auto closeLine = [&]() {
    rows += columns == 0 ? 1 : (columns + usableColumns - 1) / usableColumns;
    columns = 0;
    lineOpen = false;
  };
  for (char32_t c : text) {
    if (c == '\n') {
      closeLine();
    } else {
      columns += displayColumns(c);
      lineOpen = true;
    }
  }
  if (lineOpen)
    closeLine();
  return rows;
}

std::vector<std::string> setFileNames() {
  std::vector<std::string> names;
  for (const char* code : languageCodes) {
    names.push_back(std::string("LA_") + code);
    names.push_back(std::string("LI_") + code);
  }
  names.push_back("non_venroth_license");
  names.push_back("notices");
  return names;
}

class SampleLicenseFile : public ::testing::TestWithParam<std::string> {};

TEST_P(SampleLicenseFile, IsUtf16OfItsSourceInTheChosenByteOrder) {
  const std::string& name = GetParam();
  DecodedText text;
  ASSERT_TRUE(loadBuilt(name, text));
  const std::string code = name.size() > 3 && name[2] == '_'
                               ? name.substr(3)
                               : std::string();
  EXPECT_EQ(isBigEndianLanguage(code), text.bigEndian)
      << "byte order mark says " << (text.bigEndian ? "big" : "little")
      << "-endian";
  EXPECT_EQ(testing_support::readFile(sourcePath(name)),
            toUtf8(text.codePoints));
}

// ruvo's load ends at U+0000, its pager counts columns per code unit and
// breaks lines itself, so the texts keep to plain BMP text with line feeds.
TEST_P(SampleLicenseFile, HoldsOnlyPlainBmpTextWithParagraphsApart) {
  const std::string& name = GetParam();
  DecodedText text;
  ASSERT_TRUE(loadBuilt(name, text));
  ASSERT_FALSE(text.codePoints.empty());
  EXPECT_EQ(U'\n', text.codePoints.back()) << "no final line feed";
  int line = 1;
  for (char32_t c : text.codePoints) {
    ASSERT_LT(c, 0x10000u) << "beyond the BMP in line " << line;
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F && c != 0xFEFF))
        << "control character U+" << std::hex << static_cast<unsigned>(c)
        << std::dec << " in line " << line;
    if (c == '\n')
      ++line;
  }
  // More than one empty line between paragraphs shows up as a gap on screen.
  const std::vector<std::string> lines =
      testing_support::splitLines(toUtf8(text.codePoints));
  int emptyRun = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    emptyRun = lines[i].empty() ? emptyRun + 1 : 0;
    EXPECT_LT(emptyRun, 2) << "two empty lines before line " << i + 1;
    EXPECT_TRUE(lines[i].empty() || lines[i].back() != ' ')
        << "trailing blank in line " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Set5, SampleLicenseFile, ::testing::ValuesIn(setFileNames()),
    [](const ::testing::TestParamInfo<std::string>& info) {
      return info.param;
    });

class SampleLicenseLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleLicenseLanguage, AgreementAndInformationFillThreeScreens) {
  const std::string code = GetParam();
  DecodedText agreement;
  DecodedText information;
  ASSERT_TRUE(loadBuilt("LA_" + code, agreement));
  ASSERT_TRUE(loadBuilt("LI_" + code, information));
  const int screenRows = 19;  // 24 rows less the prompt and its spacing
  const int rows =
      terminalRows(agreement.codePoints) + terminalRows(information.codePoints);
  EXPECT_GE(rows, 3 * screenRows) << "only " << rows << " rows";
}

INSTANTIATE_TEST_SUITE_P(
    Set5, SampleLicenseLanguage, ::testing::ValuesIn(languageCodes),
    [](const ::testing::TestParamInfo<const char*>& info) {
      return std::string(info.param);
    });

TEST(SampleLicenseSet, EnglishAgreementHasAtLeast2000Words) {
  DecodedText text;
  ASSERT_TRUE(loadBuilt("LA_en", text));
  int words = 0;
  bool inWord = false;
  for (char32_t c : text.codePoints) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank && !inWord)
      ++words;
    inWord = !blank;
  }
  EXPECT_GE(words, 2000);
}

}  // namespace
