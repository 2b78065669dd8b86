// The reader of ruvo -check on any bytes, held to the rules a report
// relies on:
// - a file decodes to the very units ruvo's own reader (ICU's UTF-16
//   converter over the file) delivers, up to the U+FFFF where it stops;
// - the mark, a last odd byte and each lone surrogate are seen, and each
//   stands in the units as the U+FFFD the dialog shows;
// - paragraphs are in order, apart, and within the text;
// - faults are faults and differences differences, each with its words;
// - the dialog text is the agreement and the information up to the first
//   U+0000, and it cannot be broken exactly when it is empty.
//
// Input, as the licence-file fuzzer's (whose corpus seeds this one): byte 0
// chooses the role of the first file, bytes 1 and 2 the length of that
// file; its bytes follow, the rest is the second file, which is also
// compared with the first as a translation with its English text.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include "codepage_file.h"
#include "fuzz_check.h"
#include "license_file_check.h"
#include "license_set_check.h"
#include "license_set_report.h"
#include "text_paragraphs.h"
#include "translation_check.h"

namespace {

std::string workDir;

void removeWorkDir() {
  unlink((workDir + "/file").c_str());
  rmdir(workDir.c_str());
}

// The units ruvo's reader delivers from `bytes`.
icu::UnicodeString readByRuvo(const std::string& bytes) {
  const std::string path = workDir + "/file";
  FILE* file = fopen(path.c_str(), "wb");
  require(file != nullptr, "cannot write a fixture");
  require(fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
              fclose(file) == 0,
          "cannot write a fixture");
  icu::UnicodeString text;
  uint32_t count = 0;
  require(appendTextFile(path, "UTF-16", text, count).ok(),
          "ruvo's reader failed on a regular file");
  return text;
}

void checkFile(const CheckedFile& file, const std::string& bytes) {
  const DecodedLicenseFile& decoded = file.decoded;
  require(decoded.byteCount == bytes.size(), "another count of bytes");
  const bool marked =
      bytes.size() >= 2 && ((bytes[0] == '\xFE' && bytes[1] == '\xFF') ||
                            (bytes[0] == '\xFF' && bytes[1] == '\xFE'));
  require(decoded.hasByteOrderMark == marked, "the mark misread");
  const size_t body = bytes.size() - (marked ? 2 : 0);
  require(static_cast<size_t>(decoded.units.length()) <= body / 2 + 1,
          "more units than the bytes hold");
  require((decoded.halfCharacter >= 0) == (body % 2 != 0),
          "an odd byte missed or invented");
  if (decoded.halfCharacter >= 0)
    require(decoded.units.charAt(decoded.halfCharacter) == 0xFFFD,
            "the half character is no U+FFFD");
  for (const auto& lone : decoded.loneSurrogates) {
    require(lone.first < decoded.units.length() &&
                decoded.units.charAt(lone.first) == 0xFFFD,
            "a lone surrogate is no U+FFFD");
    require(U16_IS_SURROGATE(lone.second), "a lone surrogate that is none");
  }
  require(readableText(decoded) == readByRuvo(bytes),
          "the check reads other units than ruvo");

  for (const LicenseFinding& finding : file.findings)
    require(finding.severity == FindingSeverity::fault && !finding.what.empty(),
            "a fault without its words");
  if (bytes.empty())
    require(file.findings.size() == 1, "an empty file with other faults");

  int32_t last = -1;
  int lastLine = 0;
  for (const Paragraph& p : paragraphsOf(decoded.units)) {
    require(
        p.start > last && p.start < p.end && p.end <= decoded.units.length(),
        "a paragraph out of order or out of the text");
    require(p.firstLine > lastLine && p.lastLine >= p.firstLine,
            "the lines of a paragraph out of order");
    last = p.end;
    lastLine = p.lastLine;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  workDir = makeWorkDirectory("license_set_check_fuzzer");
  atexit(removeWorkDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3)
    return 0;
  const uint8_t flags = data[0];
  const size_t firstSize = (data[1] | data[2] << 8) % (size - 3 + 1);
  const std::string first(reinterpret_cast<const char*>(data + 3), firstSize);
  const std::string second(reinterpret_cast<const char*>(data + 3 + firstSize),
                           size - 3 - firstSize);
  const LicenseFileRole roles[] = {
      LicenseFileRole::agreement, LicenseFileRole::information,
      LicenseFileRole::terms, LicenseFileRole::notices};

  CheckedLanguage language;
  language.code = flags & 0x10 ? "ja" : "de";
  language.agreement =
      checkFileBytes("LA_" + language.code, roles[flags % 4], first, "LI_xx");
  language.information = checkFileBytes(
      "LI_" + language.code, LicenseFileRole::information, second, "LI_xx");
  checkFile(language.agreement, first);
  checkFile(language.information, second);

  for (const LicenseFinding& difference :
       compareWithEnglish(language.agreement.decoded.units, "LA_en",
                          language.information.decoded.units))
    require(difference.severity == FindingSeverity::difference &&
                !difference.what.empty(),
            "a difference without its words");

  icu::UnicodeString expected = readableText(language.agreement.decoded);
  expected.append(readableText(language.information.decoded));
  if (expected.indexOf(static_cast<UChar>(0)) >= 0)
    expected.truncate(expected.indexOf(static_cast<UChar>(0)));
  const icu::UnicodeString dialogText = dialogTextOf(language);
  require(dialogText == expected, "another dialog text than ruvo's");

  CheckedLicenseSet set;
  set.languages.push_back(language);
  findBreakingFaults(set);
  const size_t added = set.languages[0].agreement.findings.size() -
                       language.agreement.findings.size();
  require(added == (dialogText.isEmpty() ? 1u : 0u),
          "a breaking fault other than for an empty dialog text");
  return 0;
}
