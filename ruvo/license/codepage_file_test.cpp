/*
 * Runs the codepage helpers against small files planted in a temporary directory and compares
 * units, counts, bytes and debug lines exactly. The byte tests write UTF-16 by hand, so that
 * marks, odd lengths and lone surrogates reach the converter unaltered. Counting, reading,
 * appending and converting are often run over the same file, since they have to agree on where its
 * text ends. A count preset to an odd value such as 7 shows whether a failed call left it alone.
 * Long texts of surrogate pairs exercise the joins between blocks, and /proc/self/mem and
 * /dev/full supply the read and write errors.
 */
#include "codepage_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "debug_capture.h"
#include "file_system.h"
#include "test_support.h"
#include "unicode_text.h"

using namespace testing_support;

namespace {

// `text` as a UTF-16 file with the mark of `order`.
std::string utf16Bytes(const icu::UnicodeString& text, ByteOrder order) {
  // The mark is U+FEFF in the file's own order: FF FE for little endian, FE FF for big endian. The
  // letter a, 0x0061, then follows as 61 00 or as 00 61.
  const bool little = order == ByteOrder::littleEndian;
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (int32_t i = 0; i < text.length(); ++i) {
    const UChar unit = text.charAt(i);
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes += little ? low : high;
    bytes += little ? high : low;
  }
  return bytes;
}

// An ASCII letter, then surrogate pairs only: a pair stands across every
// boundary at an even unit, and so across the reads' blocks of bytes and
// of units.
icu::UnicodeString pairsAcrossBlocks(int pairs) {
  // The single letter shifts the pairs to odd offsets: units 1 and 2 are the first pair, so a
  // block ending after 2 units cuts it in half. The text has 1 + 2 * pairs units.
  icu::UnicodeString text("a");
  for (int i = 0; i < pairs; ++i)
    text.append(static_cast<UChar32>(i % 3 ? 0x1F600 : 0x20000));
  return text;
}

// Reads the file with readLicenseFile and returns what was stored, at most `capacity` units.
std::u16string readAll(const std::string& path, uint32_t capacity = 64) {
  std::u16string buffer(capacity, u'\0');
  uint32_t count = readLicenseFile(path, &buffer[0], capacity);
  // The count is what the file delivered and may exceed the capacity, so it is capped before the
  // buffer is cut to it.
  buffer.resize(std::min(count, capacity));
  return buffer;
}

TEST(CodepageFile, BothByteOrdersYieldTheSameUnitsWithoutTheMark) {
  TempDir dir;
  // The literal is split before the e, which as a hex digit would otherwise be taken into the
  // escape \x9F.
  const std::string text =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE6\x97\xA5 \xF0\x9F\x98\x80\n";
  writeUtf16File(dir.file("le"), text, ByteOrder::littleEndian);
  writeUtf16File(dir.file("be"), text, ByteOrder::bigEndian);
  // These are 11 units: the emoji beyond U+FFFF takes two, and the mark is not among them.
  const std::u16string expected = u"Gr\u00fc\u00dfe \u65e5 \U0001F600\n";
  for (const char* name : {"le", "be"}) {
    uint32_t count = 99;
    ASSERT_TRUE(countCharacters(dir.file(name), "UTF-16", count)) << name;
    EXPECT_EQ(expected.size(), count) << name;
    EXPECT_EQ(expected, readAll(dir.file(name))) << name;
  }
}

TEST(CodepageFile, EmptyAndMissingFiles) {
  TempDir dir;
  writeFile(dir.file("empty"), "");
  // A success must overwrite the 7 with 0, while the missing file below must leave it standing.
  uint32_t count = 7;
  EXPECT_TRUE(countCharacters(dir.file("empty"), "UTF-16", count));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(u"", readAll(dir.file("empty")));

  DebugCapture debug;
  count = 7;
  EXPECT_FALSE(countCharacters(dir.file("missing"), "UTF-16", count));
  EXPECT_EQ(7u, count);
  UChar unit;
  EXPECT_EQ(0u, readLicenseFile(dir.file("missing"), &unit, 1));
  // Each helper words its own diagnostic, so the two lines also show which call wrote which.
  EXPECT_EQ("DEBUG: Unable to open file " + dir.file("missing") +
                "\nDEBUG: Unable to open license file " + dir.file("missing") +
                "\n",
            debug.text());
}

TEST(CodepageFile, ReadingStoresNoMoreThanTheCapacity) {
  TempDir dir;
  writeUtf16File(dir.file("f"), "abcdef");
  // The last unit lies just beyond the capacity of 3 passed below; 0x7777 has to survive there.
  UChar buffer[4] = {0, 0, 0, 0x7777};
  // All 6 units are counted though only 3 are stored, which lets a caller notice that its buffer
  // was too small.
  EXPECT_EQ(6u, readLicenseFile(dir.file("f"), buffer, 3));
  EXPECT_EQ(u'a', buffer[0]);
  EXPECT_EQ(u'c', buffer[2]);
  EXPECT_EQ(0x7777, buffer[3]);
}

TEST(CodepageFile, MalformedUtf16NeitherCrashesNorOverruns) {
  TempDir dir;
  // The counts are what ICU delivers for each: a missing mark reads as big
  // endian, a malformed unit becomes one substitute.
  struct Case {
    const char* name;
    // Built with explicit lengths where the bytes contain zeros, at which a plain literal would
    // end.
    std::string bytes;
    // The units expected after the mark is taken off. In the odd-length case, 61 00 gives the
    // letter a and the single byte 62 left over gives one substitute, so 2.
    uint32_t units;
  } cases[] = {
      {"no mark", std::string("a\0b\0", 4), 2},
      {"odd length",
       std::string("\xFF\xFE"
                   "a\0b",
                   5),
       2},
      {"lone high surrogate", std::string("\xFF\xFE\x00\xD8x\0", 6), 2},
      {"lone low surrogate", std::string("\xFF\xFE\x00\xDCx\0", 6), 2},
      {"only a mark", std::string("\xFE\xFF", 2), 0},
      {"U+FFFF ends the text",
       std::string("\xFF\xFE"
                   "a\0\xFF\xFF"
                   "b\0",
                   8),
       1},
  };
  for (const Case& c : cases) {
    writeFile(dir.file("f"), c.bytes);
    uint32_t count = 0;
    ASSERT_TRUE(countCharacters(dir.file("f"), "UTF-16", count)) << c.name;
    EXPECT_EQ(c.units, count) << c.name;
    // What ICU delivers is what counts; the reader must agree with the count
    // and stay inside the buffer it was given.
    std::u16string buffer(count + 1, u'\0');
    // The capacity is exactly the count, so for the file with only a mark it is 0 and nothing may
    // be stored.
    EXPECT_EQ(count, readLicenseFile(dir.file("f"), &buffer[0], count))
        << c.name;
    EXPECT_LT(count, 8u) << c.name;
  }
}

TEST(CodepageFile, AReadErrorIsAFailureNotTheEndOfTheText) {
  // A regular file whose first read fails with EIO: the process's own memory
  // at address 0, which is never mapped.
  const std::string failing = "/proc/self/mem";
  // The file must pass as a regular one first; otherwise the failures below could come from the
  // open instead of the read.
  ASSERT_TRUE(findRegularFile(failing).ok());
  TempDir dir;
  DebugCapture debug;
  uint32_t count = 7;
  EXPECT_FALSE(countCharacters(failing, "UTF-16", count));
  EXPECT_EQ(7u, count);
  UChar unit;
  EXPECT_EQ(0u, readLicenseFile(failing, &unit, 1));
  icu::UnicodeString text;
  EXPECT_FALSE(appendTextFile(failing, "UTF-16", text, count));
  EXPECT_FALSE(convertTextFile(failing.c_str(), "UTF-16",
                               dir.file("out").c_str(), nullptr));
  // The conversion names its codepages before it reads, so the text is cut at its first such line.
  // What precedes it comes from the count, the licence read and the append, in that order; errno 5
  // is EIO.
  EXPECT_EQ(
      "DEBUG: Unable to read file /proc/self/mem, errno = 5\n"
      "DEBUG: Unable to read license file /proc/self/mem, errno = 5\n"
      "DEBUG: Unable to read file /proc/self/mem, errno = 5\n",
      debug.text().substr(0, debug.text().find("DEBUG: input file")));
  EXPECT_NE(std::string::npos,
            debug.text().find("DEBUG: Unable to read input file " + failing));
}

TEST(CodepageFile, ConversionIntoASingleByteCodepageSubstitutes) {
  TempDir dir;
  writeUtf16File(dir.file("in"), "caf\xC3\xA9 \xE6\x97\xA5\n");
  ASSERT_TRUE(convertTextFile(dir.file("in").c_str(), "UTF-16",
                              dir.file("latin1").c_str(), "ISO-8859-1"));
  // Latin-1 has é as the byte E9 but lacks the Japanese character, which becomes the converter's
  // substitute 1A. The conversion still succeeds.
  EXPECT_EQ("caf\xE9 \x1A\n", readFile(dir.file("latin1")));
  ASSERT_TRUE(convertTextFile(dir.file("in").c_str(), "UTF-16",
                              dir.file("default").c_str(), nullptr));
  // ICU on Linux writes UTF-8 as its default codepage.
  EXPECT_EQ("caf\xC3\xA9 \xE6\x97\xA5\n", readFile(dir.file("default")));
}

TEST(CodepageFile, ConversionFailuresAreReported) {
  TempDir dir;
  DebugCapture debug;
  EXPECT_FALSE(convertTextFile(dir.file("missing").c_str(), "UTF-16",
                               dir.file("out").c_str(), "UTF-8"));
  // The output is opened, and so created, before the input is tried: a missing input leaves an
  // empty file behind.
  EXPECT_TRUE(pathExists(dir.file("out")));
  EXPECT_EQ("", readFile(dir.file("out")));
  // Neither file can be opened here, and only the output is reported because it comes first. Its
  // null codepage appears as an empty name in the message.
  EXPECT_FALSE(convertTextFile(dir.file("missing").c_str(), "UTF-16",
                               dir.file("no/dir/out").c_str(), nullptr));
  EXPECT_EQ("DEBUG: Unable to open input file " + dir.file("missing") +
                " in codepage UTF-16\n"
                "DEBUG: Unable to open output file " +
                dir.file("no/dir/out") + " in codepage \n",
            debug.text());
}

TEST(CodepageFile, ConversionToAFullDeviceFails) {
  TempDir dir;
  // /dev/full can be opened, but a write to it fails with ENOSPC, so the failure has to come from
  // writing the converted bytes.
  writeUtf16File(dir.file("in"), std::string(100000, 'x'));
  EXPECT_FALSE(
      convertTextFile(dir.file("in").c_str(), "UTF-16", "/dev/full", nullptr));
}

// A directory, a FIFO or a dangling link where a licence file should be is
// neither opened nor waited on by any of the helpers.
TEST(CodepageFile, WhatIsNoRegularFileIsNotOpened) {
  const struct {
    const char* what;
    // Puts the entry at `path` and returns 0 on success, as mkdir, mkfifo and symlink do. The
    // lambdas capture nothing, which is what lets them become plain function pointers.
    int (*plant)(const std::string& path);
  } entries[] = {
      {"directory",
       [](const std::string& path) { return mkdir(path.c_str(), 0755); }},
      {"FIFO",
       [](const std::string& path) { return mkfifo(path.c_str(), 0644); }},
      {"dangling link",
       [](const std::string& path) {
         // The target is never created, so following the link ends in ENOENT.
         return symlink((path + ".gone").c_str(), path.c_str());
       }},
  };
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.what);
    // A fresh directory for each entry keeps the name free for the next kind.
    TempDir licenses;
    const std::string path = licenses.file("entry");
    ASSERT_EQ(0, entry.plant(path));
    EXPECT_FALSE(fileExists(path));
    uint32_t count = 77;
    EXPECT_FALSE(countCharacters(path, "UTF-16", count));
    EXPECT_EQ(count, 77u);
    UChar buffer[4];
    EXPECT_EQ(readLicenseFile(path, buffer, 4), 0u);
    EXPECT_FALSE(convertTextFile(path.c_str(), "UTF-16",
                                 licenses.file("out").c_str(), nullptr));
  }
}

TEST(CodepageFile, WithoutAByteOrderMarkFilesAreReadAsBigEndian) {
  TempDir dir;
  ASSERT_TRUE(
      writeUtf16File(dir.file("big"), "AB", ByteOrder::bigEndian, false));
  ASSERT_TRUE(
      writeUtf16File(dir.file("little"), "AB", ByteOrder::littleEndian, false));
  UChar units[2] = {0, 0};
  ASSERT_EQ(readLicenseFile(dir.file("big"), units, 2), 2u);
  EXPECT_EQ(units[0], 0x0041);
  EXPECT_EQ(units[1], 0x0042);
  // Nothing tells the two orders apart without the mark: the little-endian
  // file gives other characters, but the same number of them, and no error.
  ASSERT_EQ(readLicenseFile(dir.file("little"), units, 2), 2u);
  // The letter A is stored as 41 00, which read as big endian is 0x4100.
  EXPECT_EQ(units[0], 0x4100);
  EXPECT_EQ(units[1], 0x4200);
}

TEST(CodepageFile, LoneSurrogatesAreCopiedAsReplacements) {
  TempDir dir;
  // A lead surrogate followed by a letter, and one at the very end.
  ASSERT_TRUE(writeFile(dir.file("in"), std::string("\xFF\xFE\x00\xD8"
                                                    "A\x00\x00\xD8",
                                                    8)));
  // The second surrogate has nothing after it, so its replacement can only appear once the
  // conversion is ended at the end of the input.
  ASSERT_TRUE(convertTextFile(dir.file("in").c_str(), "UTF-16",
                              dir.file("out").c_str(), "UTF-8"));
  // EF BF BD is U+FFFD in UTF-8. The A after the first surrogate must come through, not be
  // swallowed with it.
  EXPECT_EQ(readFile(dir.file("out")),
            "\xEF\xBF\xBD"
            "A\xEF\xBF\xBD");
}

TEST(CodepageFile, ATextOfManyBlocksIsReadWholeInEitherByteOrder) {
  TempDir dir;
  // 70000 pairs and the letter make 140001 units, and 280001 bytes in UTF-8.
  const icu::UnicodeString text = pairsAcrossBlocks(70000);
  std::string expected;
  text.toUTF8String(expected);
  for (ByteOrder order : {ByteOrder::littleEndian, ByteOrder::bigEndian}) {
    ASSERT_TRUE(writeFile(dir.file("f"), utf16Bytes(text, order)));
    uint32_t count = 0;
    ASSERT_TRUE(countCharacters(dir.file("f"), "UTF-16", count));
    EXPECT_EQ(static_cast<uint32_t>(text.length()), count);
    // Text already present must stay in front, and the count must cover the file's units alone:
    // 140001, without the 7 of the prefix.
    icu::UnicodeString read("before ");
    ASSERT_TRUE(appendTextFile(dir.file("f"), "UTF-16", read, count));
    EXPECT_EQ(static_cast<uint32_t>(text.length()), count);
    EXPECT_TRUE(read == icu::UnicodeString("before ") + text);
    ASSERT_TRUE(convertTextFile(dir.file("f").c_str(), "UTF-16",
                                dir.file("copy").c_str(), "UTF-8"));
    EXPECT_TRUE(readFile(dir.file("copy")) == expected);
  }
}

TEST(CodepageFile, ALoadedTextEndsAtItsFirstZeroButTheFilesAreCountedWhole) {
  TempDir dir;
  // One zero in the first block, one far behind it.
  icu::UnicodeString late = pairsAcrossBlocks(30000);
  // The zero stands at index 60001, after the letter and 30000 pairs; with the tail the text has
  // 60006 units.
  late.append(static_cast<UChar>(0)).append(u"tail");
  struct Case {
    const char* what;
    icu::UnicodeString first;
    // The units in front of the first zero, or the full length when there is none.
    int32_t kept;
  } cases[] = {
      {"a zero early", icu::UnicodeString(u"ab\0cd", 5), 2},
      {"a zero in a later block", late, 60001},
      {"no zero", icu::UnicodeString(u"abc"), 3},
  };
  writeUtf16File(dir.file("second"), "ef");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(writeFile(dir.file("first"),
                          utf16Bytes(c.first, ByteOrder::littleEndian)));
    icu::UnicodeString text;
    bool endedAtZero = false;
    uint32_t count = 0;
    ASSERT_TRUE(
        appendTextFile(dir.file("first"), "UTF-16", text, count, &endedAtZero));
    // The count covers the whole file, also behind the zero: 5 for the early case, of which 2 are
    // kept.
    EXPECT_EQ(static_cast<uint32_t>(c.first.length()), count);
    EXPECT_TRUE(text == icu::UnicodeString(c.first, 0, c.kept));
    EXPECT_EQ(c.kept < c.first.length(), endedAtZero);
    // The flag is handed on as the first call left it. Once set, it keeps this file's units out of
    // the text, though they are still counted.
    ASSERT_TRUE(appendTextFile(dir.file("second"), "UTF-16", text, count,
                               &endedAtZero));
    EXPECT_EQ(2u, count);
    // The early zero leaves 2 units after both files; the text without a zero grows from 3 to 5.
    EXPECT_EQ(c.kept < c.first.length() ? c.kept : c.kept + 2, text.length());
    // Without the flag every unit is taken.
    text.remove();
    ASSERT_TRUE(appendTextFile(dir.file("first"), "UTF-16", text, count));
    EXPECT_TRUE(text == c.first);
  }
}

// `output` writing the file `path` (created or truncated) in the default
// codepage.
FileResult openOutput(TextOutput& output, const std::string& path) {
  // The descriptor passes to `output`, which closes it in its own close; the path serves its
  // messages.
  return output.open(
      FileDescriptor(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)),
      path, nullptr);
}

// Passes the length along, so that a U+0000 inside `units` reaches the write instead of ending the
// string here.
int32_t writeUnits(TextOutput& output, const std::u16string& units) {
  return output.write(
      icu::UnicodeString(units.data(), static_cast<int32_t>(units.size())));
}

TEST(CodepageFile, EveryStreamNamesItsCodepageAsIcusConvertersDo) {
  TempDir dir;
  writeUtf16File(dir.file("in"), "x");
  TextInput input;
  ASSERT_TRUE(input.open(dir.file("in"), "UTF-16"));
  EXPECT_STREQ("UTF-16", input.codepage());
  TextOutput output;
  ASSERT_TRUE(openOutput(output, dir.file("out")));
  // A null codepage is reported by the name of the converter ICU chose, not as an empty string.
  EXPECT_STREQ("UTF-8", output.codepage());
  DebugCapture debug;
  ASSERT_TRUE(convertTextFile(dir.file("in").c_str(), "UTF-16",
                              dir.file("copy").c_str(), nullptr));
  EXPECT_EQ("DEBUG: input file " + dir.file("in") +
                " is in codepage UTF-16\n"
                "DEBUG: output file " +
                dir.file("copy") + " is in codepage UTF-8\n",
            debug.text());
}

TEST(CodepageFile, TextOutputIsOneConversionFromTheFirstWriteToTheClose) {
  TempDir dir;
  TextOutput output;
  ASSERT_TRUE(openOutput(output, dir.file("out")));
  // A pair split over two writes is one character; a lead surrogate at the
  // end becomes the substitute when the close ends the conversion. A write
  // ends at its first U+0000.
  EXPECT_EQ(2, writeUnits(output, u"a\xD83D"));
  EXPECT_EQ(2, writeUnits(output, u"\xDE00\n"));
  // Of the 5 units passed, the 2 before the zero are taken, and the conversion carries on with the
  // next write.
  EXPECT_EQ(2, writeUnits(output, std::u16string(u"bc\0de", 5)));
  EXPECT_EQ(2, writeUnits(output, u"z\xD800"));
  ASSERT_TRUE(output.close());
  EXPECT_EQ("a\xF0\x9F\x98\x80\nbcz\xEF\xBF\xBD", readFile(dir.file("out")));
}

TEST(CodepageFile, TextOutputWritesMoreThanItsBufferAndReportsAFullDevice) {
  TempDir dir;
  // 200001 units become 400001 bytes in UTF-8.
  const icu::UnicodeString text = pairsAcrossBlocks(100000);
  std::string expected;
  text.toUTF8String(expected);
  TextOutput output;
  ASSERT_TRUE(openOutput(output, dir.file("out")));
  EXPECT_EQ(text.length(), output.write(text));
  ASSERT_TRUE(output.close());
  EXPECT_TRUE(readFile(dir.file("out")) == expected);

  TextOutput full;
  ASSERT_TRUE(openOutput(full, "/dev/full"));
  // The unit counts as taken even though the device accepts nothing; the failure surfaces at the
  // close.
  EXPECT_EQ(1, full.write(icu::UnicodeString("x")));
  FileResult closed = full.close();
  EXPECT_FALSE(closed);
  // The result carries the system's error and the path given at the open, enough for a caller to
  // report it.
  EXPECT_EQ(ENOSPC, closed.error());
  EXPECT_EQ("/dev/full", closed.path());
}

}  // namespace
