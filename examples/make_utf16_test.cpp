// The converter that builds the sample licence set, driven as a program.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

// LC_ALL takes precedence over LANG and the other LC_ variables, so the converter's locale does
// not depend on the machine running the tests.
RunOptions converterOptions() {
  RunOptions options;
  options.env["LANG"] = "C.UTF-8";
  options.env["LC_ALL"] = "C.UTF-8";
  options.inputFromDevNull = true;
  return options;
}

// MAKE_UTF16_BINARY must be defined by the build as the path of the converter. `args` holds only
// what follows the program name, so an empty vector is a call without arguments.
RunResult runConverter(const std::vector<std::string>& args) {
  return testing_support::runProgram(MAKE_UTF16_BINARY, args,
                                     converterOptions());
}

// The byte strings are std::string because UTF-16 output contains zero bytes, which would end a C
// string early.
struct ValidCase {
  const char* name;
  std::string input;
  bool bigEndian;
  std::string expected;  // the whole output, mark included
};

class ConverterValidInput : public ::testing::TestWithParam<ValidCase> {};

// The output path holds a longer file beforehand, so a converter that does
// not truncate leaves garbage behind and fails here.
TEST_P(ConverterValidInput, WritesMarkAndCodeUnitsInTheChosenOrder) {
  const ValidCase& c = GetParam();
  TempDir dir;
  // Without its input file the converter would fail for a reason unrelated to the case, so the
  // test stops here.
  ASSERT_TRUE(testing_support::writeFile(dir.file("in.txt"), c.input));
  ASSERT_TRUE(
      testing_support::writeFile(dir.file("out"), std::string(64, 'x')));
  // The byte order is always given as an option, so these cases do not depend on the default.
  RunResult result =
      runConverter({c.bigEndian ? "--big-endian" : "--little-endian",
                    dir.file("in.txt"), dir.file("out")});
  EXPECT_EQ(0, result.exitCode) << result.err;
  EXPECT_EQ("", result.err);
  // The 64 bytes written beforehand exceed every expected output, and comparing the whole file
  // exposes any that remain.
  EXPECT_EQ(c.expected, testing_support::readFile(dir.file("out")));
}

// The explicit lengths keep the zero bytes and count the mark plus two bytes per code unit: "Az\n"
// gives 2 + 3 * 2 = 8. Literals are split where a hex escape would otherwise swallow a following
// letter such as A. For the surrogate pair, F0 9F 98 80 is U+1F600; less 0x10000 that leaves
// 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200 give DE00.
const ValidCase validCases[] = {
    {"Empty", "", false, std::string("\xFF\xFE", 2)},
    {"AsciiLittleEndian", "Az\n", false,
     std::string("\xFF\xFE"
                 "A\0z\0\n\0",
                 8)},
    {"AsciiBigEndian", "Az\n", true, std::string("\xFE\xFF\0A\0z\0\n", 8)},
    {"TwoByteSequence", "\xC3\xA9", false, std::string("\xFF\xFE\xE9\x00", 4)},
    {"TwoByteSequenceBigEndian", "\xC5\xBE", true,
     std::string("\xFE\xFF\x01\x7E", 4)},
    {"SmallestThreeByteSequence", "\xE0\xA0\x80", false,
     std::string("\xFF\xFE\x00\x08", 4)},
    {"HanCharacter", "\xE8\xAA\x9E", true, std::string("\xFE\xFF\x8A\x9E", 4)},
    {"HangulJustBelowTheSurrogates", "\xED\x9F\xBF", true,
     std::string("\xFE\xFF\xD7\xFF", 4)},
    {"LastBmpCharacter", "\xEF\xBF\xBF", false,
     std::string("\xFF\xFE\xFF\xFF", 4)},
    {"FourByteSequenceBecomesSurrogatePair", "\xF0\x9F\x98\x80", true,
     std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6)},
    {"LastCodePoint", "\xF4\x8F\xBF\xBF", false,
     std::string("\xFF\xFE\xFF\xDB\xFF\xDF", 6)},
    {"Utf8SignatureIsNotCopied",
     "\xEF\xBB\xBF"
     "A",
     false,
     std::string("\xFF\xFE"
                 "A\0",
                 4)},
    {"MixedScripts", "a\xC3\xA9\xE2\x82\xAC", false,
     std::string("\xFF\xFE"
                 "a\0\xE9\0\xAC\x20",
                 8)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConverterValidInput,
                         ::testing::ValuesIn(validCases),
                         [](const ::testing::TestParamInfo<ValidCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique within the suite.
                           return std::string(info.param.name);
                         });

struct InvalidCase {
  const char* name;
  std::string input;
  int offset;  // of the first byte of the bad sequence
};

class ConverterInvalidInput : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(ConverterInvalidInput, IsRejectedWithItsOffsetAndNoOutput) {
  const InvalidCase& c = GetParam();
  TempDir dir;
  ASSERT_TRUE(testing_support::writeFile(dir.file("in.txt"), c.input));
  RunResult result = runConverter({dir.file("in.txt"), dir.file("out")});
  EXPECT_NE(0, result.exitCode);
  // The line feed after the number makes the match exact: an expected offset of 3 does not accept
  // 30.
  EXPECT_NE(std::string::npos, result.err.find("invalid UTF-8 at byte offset " +
                                               std::to_string(c.offset) + "\n"))
      << result.err;
  // Nothing created this path beforehand, so its absence shows that the input was rejected before
  // the output was opened.
  EXPECT_FALSE(testing_support::pathExists(dir.file("out")));
}

// Offsets point at the lead byte, not where decoding gives up: "ok " fills bytes 0 to 2, so the
// cut four-byte sequence is reported at 3 although the input ends at 6. ED A0 80 (U+D800) and F4
// 90 80 80 (U+110000) lie one past the limits that the valid cases accept.
const InvalidCase invalidCases[] = {
    {"LoneContinuationByte", "A\x80", 1},
    {"TruncatedAtEnd", "AB\xC3", 2},
    {"TruncatedBeforeAscii",
     "\xE2\x82"
     "A",
     0},
    {"TruncatedFourByteSequence", "ok \xF0\x9F\x98", 3},
    {"OverlongTwoByteC0", "\xC0\xAF", 0},
    {"OverlongTwoByteC1", "\xC1\xBF", 0},
    {"OverlongThreeByte", "\xE0\x80\xAF", 0},
    {"OverlongFourByte", "\xF0\x80\x80\xAF", 0},
    {"HighSurrogate", "x\xED\xA0\x80", 1},
    {"LowSurrogate", "\xED\xBF\xBF", 0},
    {"BeyondLastCodePoint", "\xF4\x90\x80\x80", 0},
    {"LeadByteF5", "\xF5\x80\x80\x80", 0},
    {"ByteFF", "\xC3\xA9\xFF", 2},
    {"Latin1Text", "caf\xE9 au lait", 3},
    {"BadByteAfterValidMultiByteText", "\xE8\xAA\x9E\xE8\xAA", 3},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConverterInvalidInput,
                         ::testing::ValuesIn(invalidCases),
                         [](const ::testing::TestParamInfo<InvalidCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Converter, RejectsWrongCommandLines) {
  TempDir dir;
  ASSERT_TRUE(testing_support::writeFile(dir.file("in.txt"), "text\n"));
  // Zero, one and three paths fail on the count; the last entry has a correct pair of paths, so
  // only its unknown option can cause the rejection.
  const std::vector<std::vector<std::string>> commandLines = {
      {},
      {dir.file("in.txt")},
      {dir.file("in.txt"), dir.file("out"), dir.file("more")},
      {"--middle-endian", dir.file("in.txt"), dir.file("out")},
  };
  for (const auto& args : commandLines) {
    RunResult result = runConverter(args);
    EXPECT_NE(0, result.exitCode) << args.size() << " arguments";
    EXPECT_NE(std::string::npos, result.err.find("usage: make_utf16"))
        << result.err;
  }
  // All the command lines that name an output share this path, so one check after the loop covers
  // them.
  EXPECT_FALSE(testing_support::pathExists(dir.file("out")));
}

TEST(Converter, ReportsAnUnreadableInput) {
  TempDir dir;
  // The new directory has no missing.txt, and the converter reads its input before it opens the
  // output.
  RunResult result = runConverter({dir.file("missing.txt"), dir.file("out")});
  EXPECT_NE(0, result.exitCode);
  EXPECT_NE(std::string::npos, result.err.find("cannot read"));
  EXPECT_FALSE(testing_support::pathExists(dir.file("out")));
}

TEST(Converter, ReportsAnUnwritableOutput) {
  TempDir dir;
  ASSERT_TRUE(testing_support::writeFile(dir.file("in.txt"), "text\n"));
  // Opening a file for writing does not create parent directories, so the open fails after the
  // input has been read and decoded.
  RunResult result =
      runConverter({dir.file("in.txt"), dir.file("no/such/dir/out")});
  EXPECT_NE(0, result.exitCode);
  EXPECT_NE(std::string::npos, result.err.find("cannot write"));
}

}  // namespace
