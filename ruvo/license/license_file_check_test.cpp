/*
 * Checks how the bytes of licence files are decoded and how the faults found in them are worded.
 * Texts are written as UTF-16 literals, turned into file bytes by bytesOf and passed to
 * decodeLicenseFile; the fault tests go on through findFileFaults and compare its findings joined
 * into one string. Only the first test needs the disk: it writes each case to a temporary file and
 * takes what appendTextFile reads from it as the expected text. The cases stand in tables, and the
 * tests share no state.
 */
#include "license_file_check.h"

#include <gtest/gtest.h>

#include "codepage_file.h"
#include "test_support.h"
#include "unicode_text.h"

using namespace testing_support;

namespace {

// The bytes of `units` in `order`, behind a byte-order mark if `mark`.
std::string bytesOf(const std::u16string& units,
                    ByteOrder order = ByteOrder::littleEndian,
                    bool mark = true) {
  // The mark goes in as an ordinary unit, so the loop below gives it the byte order of the text:
  // FF FE for little-endian, FE FF for big-endian.
  std::u16string all = mark ? u"\uFEFF" + units : units;
  std::string bytes;
  for (char16_t unit : all) {
    // Shifts make the result independent of the byte order of the machine that runs the test:
    // U+672C gives 67 and 2C, stored as 2C 67 in little-endian order. A surrogate is split like
    // any other unit, so a broken pair reaches the bytes as it was written.
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += order == ByteOrder::littleEndian ? low : high;
    bytes += order == ByteOrder::littleEndian ? high : low;
  }
  return bytes;
}

// Keeps the order of the findings and gives each its own line, so that one comparison covers their
// number, order, places and words. Without a finding the result is the empty string.
std::string report(const std::vector<LicenseFinding>& findings) {
  std::string lines;
  for (const LicenseFinding& finding : findings) {
    // Differences come only from the comparison with English, so a single file must yield nothing
    // but faults. A failure here does not end the loop, and the report stays complete.
    EXPECT_EQ(FindingSeverity::fault, finding.severity) << finding.what;
    lines += (finding.where.empty() ? "" : finding.where + ": ") +
             finding.what + "\n";
  }
  return lines;
}

std::string faultsOf(const std::string& bytes,
                     LicenseFileRole role = LicenseFileRole::agreement) {
  // The name is passed for every role but belongs only in the report of a U+0000 in an agreement;
  // in the report of another role it would make the comparison fail.
  return report(findFileFaults(decodeLicenseFile(bytes), role, "LI_xx"));
}

TEST(LicenseFileCheck, DecodesEveryFileAsRuvosReaderReadsIt) {
  const std::string le = bytesOf(u"ab");
  const std::string be = bytesOf(u"ab", ByteOrder::bigEndian);
  // A hex escape takes in every hex digit behind it, so literals such as "a\xD83D" are closed
  // before a following b. A text with a zero unit is built with its length, because a u16string
  // made from the pointer alone would end at the zero.
  struct Case {
    const char* what;
    std::string bytes;
    int loneSurrogates;
    // True also when the odd byte shares its U+FFFD with a last lead surrogate: "ab", D83D and one
    // byte give three units, with both offsets at 2. Behind a last trail surrogate the byte gets a
    // U+FFFD of its own, at offset 3.
    bool halfCharacter;
  } cases[] = {
      {"little-endian", le, 0, false},
      {"big-endian", be, 0, false},
      {"no mark, big-endian", bytesOf(u"ab", ByteOrder::bigEndian, false), 0,
       false},
      {"no mark, little-endian", bytesOf(u"ab", ByteOrder::littleEndian, false),
       0, false},
      {"only a mark", bytesOf(u""), 0, false},
      {"no byte", "", 0, false},
      {"one byte", "A", 0, true},
      {"odd, little-endian", le + "x", 0, true},
      {"odd, big-endian", be + "x", 0, true},
      {"a pair", bytesOf(u"a\U0001F600b"), 0, false},
      {"a lone lead",
       bytesOf(u"a\xD83D"
               u"b"),
       1, false},
      {"a lone trail",
       bytesOf(u"a\xDE00"
               u"b",
               ByteOrder::bigEndian),
       1, false},
      {"a lead before a pair", bytesOf(u"\xD83D\xD83D\xDE00"), 1, false},
      {"a lead at the end", bytesOf(u"ab\xD83D"), 1, false},
      // One U+FFFD for the truncated character both make.
      {"a lead and an odd byte", bytesOf(u"ab\xD83D") + "x", 1, true},
      {"a trail and an odd byte", bytesOf(u"ab\xDE00") + "x", 1, true},
      {"U+FFFF inside",
       bytesOf(u"a\xFFFF"
               u"b"),
       0, false},
      {"U+0000 inside", bytesOf(std::u16string(u"a\0b", 3)), 0, false},
      {"a second mark",
       bytesOf(u"a\xFEFF"
               u"b"),
       0, false},
      {"the other mark inside",
       bytesOf(u"a\xFFFE"
               u"b"),
       0, false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without the file, or without its reading below, there is nothing to compare with, so either
    // failure ends the whole test.
    ASSERT_TRUE(writeFile(dir.file("f"), c.bytes));
    // Declared inside the loop so that every case starts from an empty text.
    icu::UnicodeString read;
    uint32_t count = 0;
    ASSERT_TRUE(appendTextFile(dir.file("f"), "UTF-16", read, count));
    const DecodedLicenseFile file = decodeLicenseFile(c.bytes);
    EXPECT_EQ(utf8(read), utf8(readableText(file)));
    // The readable text is compared, not `units`: for a, U+FFFF, b the decoder keeps three units,
    // while the reader stops after the a.
    EXPECT_EQ(read, readableText(file));
    EXPECT_EQ(c.bytes.size(), file.byteCount);
    EXPECT_EQ(static_cast<size_t>(c.loneSurrogates),
              file.loneSurrogates.size());
    EXPECT_EQ(c.halfCharacter, file.halfCharacter >= 0);
    // An offset counts units written, not characters: in a lead before a pair, the lone one is at
    // 0 and the pair fills 1 and 2.
    for (const auto& lone : file.loneSurrogates)
      EXPECT_EQ(0xFFFD, file.units.charAt(lone.first));
    if (c.halfCharacter) {
      // Should the decoder miss the half character, the offset is -1, for which charAt returns
      // 0xFFFF, and the comparison fails.
      EXPECT_EQ(0xFFFD, file.units.charAt(file.halfCharacter));
    }
  }
}

TEST(LicenseFileCheck, TellsTheBytesOfAFileWithoutAMark) {
  // Zero bytes decide first. The Japanese line has one, in its line feed 0A 00, and that single
  // pair outweighs none for big-endian. Without zeros, valid UTF-8 of more than one byte counts as
  // UTF-8; in 4E 2D 65 87 the last byte continues no character, which leaves big-endian.
  struct Case {
    std::string bytes;
    bool mark;
    // For a file with a mark no guess is made, so the field keeps its default, bigEndian, even
    // though the first case is little-endian.
    UnmarkedBytes unmarked;
  } cases[] = {
      {bytesOf(u"Terms\n"), true, UnmarkedBytes::bigEndian},
      {bytesOf(u"Terms\n", ByteOrder::bigEndian, false), false,
       UnmarkedBytes::bigEndian},
      {bytesOf(u"Terms\n", ByteOrder::littleEndian, false), false,
       UnmarkedBytes::littleEndian},
      // Japanese without a blank still has its line feeds.
      {bytesOf(u"\u672C\u5951\u7D04\n", ByteOrder::littleEndian, false), false,
       UnmarkedBytes::littleEndian},
      {"Terms of use\n", false, UnmarkedBytes::utf8},
      {"Bedingungen f\xC3\xBCr\n", false, UnmarkedBytes::utf8},
      {"\xEF\xBB\xBFTerms\n", false, UnmarkedBytes::utf8},
      // Bytes that are no UTF-8 are left to be read big-endian.
      {"\x4E\x2D\x65\x87", false, UnmarkedBytes::bigEndian},
  };
  for (const Case& c : cases) {
    const DecodedLicenseFile file = decodeLicenseFile(c.bytes);
    EXPECT_EQ(c.mark, file.hasByteOrderMark) << c.bytes;
    EXPECT_EQ(c.unmarked, file.unmarked) << c.bytes;
  }
}

TEST(LicenseFileCheck, AGoodFileHasNoFaultInEitherByteOrder) {
  // The text mixes units with and without a zero high byte and holds a surrogate pair, which must
  // not be reported as lone.
  const std::u16string text =
      u"AGREEMENT\n\n1. Terms \u00FC\u65E5 \U0001F600\n\nEnd.\n";
  EXPECT_EQ("", faultsOf(bytesOf(text)));
  EXPECT_EQ("", faultsOf(bytesOf(text, ByteOrder::bigEndian)));
  // A zero unit that ends the file loses nothing.
  EXPECT_EQ("", faultsOf(bytesOf(text + std::u16string(1, u'\0'))));
}

TEST(LicenseFileCheck, FaultsSayWhereTheyAreAndWhatTheyCost) {
  // The length 21 counts the zero unit, which stands at offset 8: 12 units follow it, the number
  // the messages below give. The same text serves three roles, since the role alone changes the
  // words.
  const std::u16string zeroInside(u"one\n\ntwo\0three\n\nfour\n", 21);
  struct Case {
    const char* what;
    std::string bytes;
    LicenseFileRole role;
    // The complete report, not an extract: a fault too many fails the case as well. The unmarked
    // little-endian text holds a U+0000 but expects one line, because findFileFaults returns as
    // soon as it knows the byte order is wrong.
    const char* faults;
  } cases[] = {
      {"no byte", "", LicenseFileRole::agreement,
       "the file is empty (0 bytes)\n"},
      {"only a mark", bytesOf(u""), LicenseFileRole::information,
       "the file holds no text, only its byte-order mark\n"},
      {"only blanks", bytesOf(u"\n \r\n\t\n", ByteOrder::bigEndian),
       LicenseFileRole::terms,
       "the file holds no text, only blanks and line ends\n"},
      {"no mark, big-endian", bytesOf(u"Text\n", ByteOrder::bigEndian, false),
       LicenseFileRole::agreement,
       "no byte-order mark: ruvo reads the file as big-endian UTF-16, which "
       "its bytes look like; save it with the mark (FE FF) so that no reader "
       "has to guess\n"},
      // Wrong throughout: the one line says it all.
      {"no mark, little-endian",
       bytesOf(std::u16string(u"Text\0\n", 6), ByteOrder::littleEndian, false),
       LicenseFileRole::agreement,
       "no byte-order mark, and the bytes are little-endian: ruvo reads them "
       "as big-endian, so every character would be shown wrong; save the "
       "file as UTF-16 with a byte-order mark\n"},
      {"UTF-8", "Terms\n\nMore terms\n", LicenseFileRole::notices,
       "no byte-order mark, and the bytes are UTF-8: ruvo reads them as "
       "big-endian UTF-16, so every character would be shown wrong; save the "
       "file as UTF-16 with a byte-order mark\n"},
      {"odd", bytesOf(u"Ab\nc") + "x", LicenseFileRole::agreement,
       "paragraph 1, line 2, column 2: 11 bytes, an odd number: the last byte "
       "is half a character, which ruvo shows as U+FFFD\n"},
      {"lone surrogates",
       bytesOf(u"T\n\nab\xDC01 \xD800x\n", ByteOrder::bigEndian),
       LicenseFileRole::information,
       "paragraph 2, line 3, column 3: a lone surrogate (U+DC01), which ruvo "
       "shows as U+FFFD; the first of 2 in the file\n"},
      {"U+0000 in an agreement", bytesOf(zeroInside),
       LicenseFileRole::agreement,
       "paragraph 2, line 3, column 4: U+0000 ends the text of the dialog "
       "here: the 12 characters after it (the rest of paragraph 2 and "
       "paragraph 3) and all of LI_xx are not shown, and the record keeps "
       "them behind a zero byte\n"},
      {"U+0000 in an information", bytesOf(zeroInside),
       LicenseFileRole::information,
       "paragraph 2, line 3, column 4: U+0000 ends the text of the dialog "
       "here: the 12 characters after it (the rest of paragraph 2 and "
       "paragraph 3) are not shown, and the record keeps them behind a zero "
       "byte\n"},
      {"U+0000 before one character", bytesOf(std::u16string(u"ab\0c", 4)),
       LicenseFileRole::information,
       "paragraph 1, line 1, column 3: U+0000 ends the text of the dialog "
       "here: the character after it (the rest of paragraph 1) is not shown, "
       "and the record keeps it behind a zero byte\n"},
      {"U+0000 in the notices", bytesOf(zeroInside), LicenseFileRole::notices,
       "paragraph 2, line 3, column 4: U+0000 here puts a zero byte into the "
       "record's copy, where most programs end the text: the 12 characters "
       "after it (the rest of paragraph 2 and paragraph 3) follow it\n"},
      {"U+0000 on a line of its own",
       bytesOf(std::u16string(u"one\n\0\ntwo\n\nthree\n", 17)),
       LicenseFileRole::terms,
       "paragraph 1, line 2, column 1: U+0000 ends the text of the dialog "
       "here: the 12 characters after it (the rest of paragraph 1 and "
       "paragraph 2) are not shown, and the record keeps them behind a zero "
       "byte\n"},
      {"U+FFFF", bytesOf(u"one\n\ntwo\xFFFF!\n"), LicenseFileRole::agreement,
       "paragraph 2, line 3, column 4: U+FFFF ends the reading of the file "
       "here: the dialog and the record lose the 2 characters after it (the "
       "rest of paragraph 2)\n"},
      {"U+FFFF in the notices", bytesOf(u"\xFFFF!"), LicenseFileRole::notices,
       "paragraph 1, line 1, column 1: U+FFFF ends the reading of the file "
       "here: the record loses the character after it (the rest of paragraph "
       "1)\n"},
      // Behind a U+FFFF no reader sees a U+0000.
      {"U+FFFF, then U+0000",
       bytesOf(std::u16string(u"a\xFFFF"
                              u"b\0c",
                              5)),
       LicenseFileRole::information,
       "paragraph 1, line 1, column 2: U+FFFF ends the reading of the file "
       "here: the dialog and the record lose the 3 characters after it (the "
       "rest of paragraph 1)\n"},
      {"U+0000, then U+FFFF",
       bytesOf(std::u16string(u"a\0b\xFFFF"
                              u"c",
                              5)),
       LicenseFileRole::information,
       "paragraph 1, line 1, column 2: U+0000 ends the text of the dialog "
       "here: the 3 characters after it (the rest of paragraph 1) are not "
       "shown, and the record keeps them behind a zero byte\n"
       "paragraph 1, line 1, column 4: U+FFFF ends the reading of the file "
       "here: the dialog and the record lose the character after it (the "
       "rest of paragraph 1)\n"},
      {"U+FFFF first", bytesOf(u"\xFFFF\n\nText\n"), LicenseFileRole::terms,
       "paragraph 1, line 1, column 1: U+FFFF ends the reading of the file "
       "here: the dialog and the record lose the 7 characters after it (the "
       "rest of paragraph 1 and paragraph 2)\n"},
  };
  // A failed case does not stop the others, and `what` tells which one it was.
  for (const Case& c : cases)
    EXPECT_EQ(c.faults, faultsOf(c.bytes, c.role)) << c.what;
}

}  // namespace
