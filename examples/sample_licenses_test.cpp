// The built sample licence set: every file ruvo needs for language set 5 is
// there, is UTF-16 with a mark, says exactly what its UTF-8 source says, is
// long enough to page through, and every translation keeps the line
// structure and the numbered sections of the English text.

#include <algorithm>
#include <cctype>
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
  const int width =
      u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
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
  const std::string code =
      name.size() > 3 && name[2] == '_' ? name.substr(3) : std::string();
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

INSTANTIATE_TEST_SUITE_P(Set5, SampleLicenseFile,
                         ::testing::ValuesIn(setFileNames()),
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

INSTANTIATE_TEST_SUITE_P(Set5, SampleLicenseLanguage,
                         ::testing::ValuesIn(languageCodes),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// --- Translations keep the structure of the English text --------------------
// Translators keep the English lines: as many lines, the empty lines in the
// same places, and the same number at the start of every numbered line
// ("1. Definitions", "2.1 The Program ..."). So a section that went missing,
// was merged or renumbered shows up as a difference here.

// The number that opens a numbered line ("1." or "2.1"), "" for other lines.
std::string leadingNumber(const std::string& line) {
  // Groups of digits joined by dots, perhaps a final dot, then a blank.
  size_t at = 0;
  for (;;) {
    size_t digits = line.find_first_not_of("0123456789", at);
    if (digits == at || digits == std::string::npos)
      return std::string();
    at = digits;
    if (line[at] != '.')
      break;
    ++at;
    if (at == line.size() ||
        !std::isdigit(static_cast<unsigned char>(line[at])))
      break;
  }
  return at < line.size() && line[at] == ' ' ? line.substr(0, at)
                                             : std::string();
}

// The start of a line for a message, cut at a whole UTF-8 character.
std::string excerpt(const std::string& line) {
  const size_t limit = 48;
  if (line.size() <= limit)
    return "\"" + line + "\"";
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
    --end;
  return "\"" + line.substr(0, end) + "...\"";
}

struct NumberedLine {
  size_t lineNumber;  // from 1
  std::string number;
};

std::vector<NumberedLine> numberedLines(const std::vector<std::string>& lines) {
  std::vector<NumberedLine> numbered;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string number = leadingNumber(lines[i]);
    if (!number.empty())
      numbered.push_back({i + 1, number});
  }
  return numbered;
}

// What a line is to the structure: empty, numbered (and its number) or text.
std::string lineKind(const std::string& line) {
  if (line.empty())
    return "empty";
  const std::string number = leadingNumber(line);
  return number.empty() ? "a text line" : "numbered \"" + number + "\"";
}

/// A text of the sample set, named as in the set ("LA_de"), by its lines.
struct NamedLines {
  std::string name;
  std::vector<std::string> lines;
};

// The first place where `translation` departs from the structure of
// `english`, "" when it keeps it: the numbered lines in order first, then
// the kind of every line and the number of lines.
std::string structureDifference(const NamedLines& english,
                                const NamedLines& translation) {
  const std::vector<NumberedLine> expected = numberedLines(english.lines);
  const std::vector<NumberedLine> actual = numberedLines(translation.lines);
  for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
    const std::string position = "numbered line " + std::to_string(i + 1);
    if (i == actual.size()) {
      const NumberedLine& missing = expected[i];
      return translation.name + " has no " + position + "; " + english.name +
             " has " + excerpt(english.lines[missing.lineNumber - 1]) +
             " (line " + std::to_string(missing.lineNumber) + ")";
    }
    const NumberedLine& found = actual[i];
    const std::string shown = excerpt(translation.lines[found.lineNumber - 1]) +
                              " (line " + std::to_string(found.lineNumber) +
                              ")";
    if (i == expected.size())
      return translation.name + " " + position + " " + shown +
             " is one more than " + english.name + " has";
    if (expected[i].number != found.number)
      return translation.name + " " + position + " is " + shown + ", " +
             english.name + " has " +
             excerpt(english.lines[expected[i].lineNumber - 1]) + " (line " +
             std::to_string(expected[i].lineNumber) + ")";
  }
  const size_t common =
      std::min(english.lines.size(), translation.lines.size());
  for (size_t i = 0; i < common; ++i) {
    const std::string expectedKind = lineKind(english.lines[i]);
    const std::string actualKind = lineKind(translation.lines[i]);
    if (expectedKind != actualKind)
      return translation.name + " line " + std::to_string(i + 1) + " is " +
             actualKind + ", in " + english.name + " it is " + expectedKind;
  }
  if (english.lines.size() != translation.lines.size())
    return translation.name + " has " +
           std::to_string(translation.lines.size()) + " lines, " +
           english.name + " " + std::to_string(english.lines.size());
  return "";
}

NamedLines sourceLines(const std::string& name) {
  return {name, testing_support::splitLines(
                    testing_support::readFile(sourcePath(name)))};
}

std::vector<std::string> translatedFileNames() {
  std::vector<std::string> names;
  for (const char* code : languageCodes) {
    if (std::string(code) == "en")
      continue;
    names.push_back(std::string("LA_") + code);
    names.push_back(std::string("LI_") + code);
  }
  return names;
}

class SampleTranslation : public ::testing::TestWithParam<std::string> {};

TEST_P(SampleTranslation, KeepsTheLinesAndNumberedSectionsOfTheEnglishText) {
  const std::string& name = GetParam();
  const NamedLines english = sourceLines(name.substr(0, 3) + "en");
  ASSERT_FALSE(english.lines.empty()) << english.name << " is empty";
  EXPECT_EQ("", structureDifference(english, sourceLines(name)));
}

INSTANTIATE_TEST_SUITE_P(Set5, SampleTranslation,
                         ::testing::ValuesIn(translatedFileNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

TEST(SampleStructure, DifferenceNamesTheFirstDeparture) {
  const NamedLines english = {"LA_en",
                              {"TITLE", "", "1. Scope", "", "1.1 Some text.",
                               "", "2. Terms", "", "Closing text."}};
  // 48 bytes of this line end inside its 22nd two-byte character.
  const std::string umlauts21 = [] {
    std::string text;
    for (int i = 0; i < 21; ++i)
      text += "\xC3\xBC";
    return text;
  }();
  const std::string longClauseShown = "1.2 x" + umlauts21;
  const std::string longClause = longClauseShown + umlauts21;
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string difference;
  } cases[] = {
      {"other words, same structure",
       {"TITEL", "", "1. Umfang", "", "1.1 Etwas Text.", "", "2. Bedingungen",
        "", "Schluss."},
       ""},
      {"a clause left out",
       {"TITEL", "", "1. Umfang", "", "2. Bedingungen", "", "Schluss."},
       "LA_xx numbered line 2 is \"2. Bedingungen\" (line 5), LA_en has "
       "\"1.1 Some text.\" (line 5)"},
      {"the last section left out",
       {"TITEL", "", "1. Umfang", "", "1.1 Etwas Text.", "", "", "",
        "Schluss."},
       "LA_xx has no numbered line 3; LA_en has \"2. Terms\" (line 7)"},
      {"a section added",
       {"TITEL", "", "1. Umfang", "", "1.1 Etwas Text.", "", "2. Bedingungen",
        "", "3. Schluss."},
       "LA_xx numbered line 4 \"3. Schluss.\" (line 9) is one more than LA_en "
       "has"},
      {"a number written another way",
       {"TITEL", "", "1 Umfang", "", "1.1 Etwas Text.", "", "2. Bedingungen",
        "", "Schluss."},
       "LA_xx numbered line 1 is \"1 Umfang\" (line 3), LA_en has "
       "\"1. Scope\" (line 3)"},
      {"two paragraphs merged",
       {"TITEL", "", "1. Umfang", "", "1.1 Etwas Text.", "", "2. Bedingungen",
        "Schluss."},
       "LA_xx line 8 is a text line, in LA_en it is empty"},
      {"an empty line added at the end",
       {"TITEL", "", "1. Umfang", "", "1.1 Etwas Text.", "", "2. Bedingungen",
        "", "Schluss.", ""},
       "LA_xx has 10 lines, LA_en 9"},
      {"a long line shown cut at a whole character",
       {"TITEL", "", "1. Umfang", "", longClause, "", "2. Bedingungen", "",
        "Schluss."},
       "LA_xx numbered line 2 is \"" + longClauseShown +
           "...\" (line 5), LA_en has \"1.1 Some text.\" (line 5)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.difference, structureDifference(english, {"LA_xx", c.lines}))
        << c.what;

  // The real English agreement, measured against itself.
  const NamedLines agreement = sourceLines("LA_en");
  EXPECT_FALSE(numberedLines(agreement.lines).empty());
  EXPECT_EQ("", structureDifference(agreement, agreement));
}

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

// The words a translation shares with the dialog are the dialog's. The
// Simplified Chinese dialog names the Program 本程序, and so does its
// agreement, wherever the word means the Program: bare 程序 is left to the
// other programs (the supporting programs, a computer program, scheduler
// and agent programs, program developers) and to the agreement's name and
// the labels of the licence information.
TEST(SampleLicenseSet, ChineseTextsNameTheProgramAsTheDialogDoes) {
  const std::string program = "\xE7\xA8\x8B\xE5\xBA\x8F";  // 程序
  const std::vector<std::string> otherPrograms = {
      "\xE6\x9C\xAC",                          // 本 (the Program itself)
      "\xE6\x94\xAF\xE6\x8C\x81",              // 支持 (supporting)
      "\xE8\xAE\xA1\xE7\xAE\x97\xE6\x9C\xBA",  // 计算机 (computer)
      "\xE8\xB0\x83\xE5\xBA\xA6",              // 调度 (scheduler)
      "\xE5\x8D\x95\xE7\x8B\xAC",              // 单独 (separate)
      "\xE5\xBA\x94\xE7\x94\xA8",              // 应用 (application)
      "\xE4\xBB\xA3\xE7\x90\x86",              // 代理 (agent)
      "\xE5\xA4\x8D\xE7\x94\xA8",              // 复用 (multiplexing)
      "\xE7\x9B\xB8\xE5\xBD\x93\xE7\x9A\x84",  // 相当的 (equivalent)
      "\xE4\xB8\x8B\xE5\x88\x97",              // 下列 (the following)
  };
  const std::vector<std::string> namesAndLabels = {
      "\xE8\xAE\xB8\xE5\x8F\xAF\xE5\x8D\x8F\xE8\xAE\xAE",  // 许可协议
      "\xE5\xBC\x80\xE5\x8F\x91\xE5\x95\x86",              // 开发商
      "\xE5\x90\x8D\xE7\xA7\xB0",                          // 名称
      "\xE7\xBC\x96\xE5\x8F\xB7",                          // 编号
      "\xE7\xBB\x84\xE6\x88\x90\xE9\x83\xA8\xE5\x88\x86",  // 组成部分
  };
  for (const char* name : {"LA_zh", "LI_zh"}) {
    const std::string text = testing_support::readFile(sourcePath(name));
    ASSERT_NE(std::string::npos, text.find(program)) << name;
    for (size_t at = text.find(program); at != std::string::npos;
         at = text.find(program, at + program.size())) {
      const std::string before = text.substr(0, at);
      const std::string after = text.substr(at + program.size());
      const bool other = std::any_of(
          otherPrograms.begin(), otherPrograms.end(), [&](const auto& word) {
            return before.size() >= word.size() &&
                   before.compare(before.size() - word.size(), word.size(),
                                  word) == 0;
          });
      const bool label = std::any_of(
          namesAndLabels.begin(), namesAndLabels.end(), [&](const auto& word) {
            return after.compare(0, word.size(), word) == 0;
          });
      EXPECT_TRUE(other || label)
          << name << ": "
          << text.substr(at >= 12 ? at - 12 : 0, program.size() + 24);
    }
  }
}

// A dash joins the number of a part of the Lithuanian agreement to its
// title as it does everywhere else in it: an en dash, never a hyphen.
TEST(SampleLicenseSet, LithuanianAgreementWritesOneDash) {
  const std::string text = testing_support::readFile(sourcePath("LA_lt"));
  EXPECT_EQ(std::string::npos, text.find(" - ")) << "a hyphen between blanks";
  EXPECT_NE(std::string::npos, text.find("DALIS \xE2\x80\x93 "));
}
