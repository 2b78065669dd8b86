// The reading of licence files on any bytes: an LA/LI pair (and the terms
// of other parties) through countCharacters, readLicenseFile,
// getLicenseText, getNonVenrothLicenseText and convertTextFile.
//
// Input: byte 0 chooses the input codepage of the conversion and whether an
// LI file and the terms exist, bytes 1 and 2 the length of the LA file; the
// LA bytes follow, the rest is the LI file (and the terms).
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "codepage_file.h"
#include "fuzz_check.h"
#include "license_context.h"

namespace {

std::string workDir;

const char* const codepages[] = {"UTF-16",     "UTF-16BE",  "UTF-8",
                                 "ISO-8859-1", "Shift_JIS", "EUC-KR",
                                 "GB18030",    nullptr};

void removeWorkDir() {
  for (const char* name :
       {"LA_en", "LI_en", "non_venroth_license", "copy", "copy16"})
    unlink((workDir + "/" + name).c_str());
  rmdir(workDir.c_str());
}

void writeBytes(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), size);
  require(file.good(), "cannot write a fixture");
}

// The units of a UTF-16 file as readLicenseFile delivers them into a
// buffer of exactly the counted size, which ASan guards on both sides.
std::vector<UChar> readExactly(const std::string& path, uint32_t count) {
  std::unique_ptr<UChar[]> buffer(new UChar[count]);
  uint32_t delivered = readLicenseFile(path, buffer.get(), count);
  require(delivered == count, "a file read back differs from its count");
  // Too small a buffer: the excess is counted but not stored.
  if (count > 1) {
    std::unique_ptr<UChar[]> half(new UChar[count / 2]);
    require(readLicenseFile(path, half.get(), count / 2) == count,
            "a short buffer changed the count");
  }
  return std::vector<UChar>(buffer.get(), buffer.get() + count);
}

// The text as the load must build it: the units up to the first U+0000.
icu::UnicodeString expectedText(const std::vector<UChar>& units) {
  icu::UnicodeString text;
  for (UChar unit : units) {
    if (unit == 0)
      break;
    text.append(unit);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  workDir = makeWorkDirectory("license_file_fuzzer");
  atexit(removeWorkDir);
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale::getEnglish(), status);
  require(U_SUCCESS(status), "cannot set the default locale");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3)
    return 0;
  const uint8_t flags = data[0];
  size_t agreementSize = (data[1] | data[2] << 8) % (size - 3 + 1);
  const uint8_t* agreement = data + 3;
  const uint8_t* information = agreement + agreementSize;
  size_t informationSize = size - 3 - agreementSize;
  bool withInformation = flags & 0x08;
  bool withTerms = flags & 0x10;

  const std::string la = workDir + "/LA_en";
  const std::string li = workDir + "/LI_en";
  const std::string terms = workDir + "/non_venroth_license";
  writeBytes(la, agreement, agreementSize);
  if (withInformation)
    writeBytes(li, information, informationSize);
  else
    unlink(li.c_str());
  if (withTerms)
    writeBytes(terms, information, informationSize);
  else
    unlink(terms.c_str());

  uint32_t agreementCount = 0xFFFFFFFF;
  require(countCharacters(la, "UTF-16", agreementCount),
          "an LA file that exists cannot be counted");
  require(agreementCount <= agreementSize, "more units than bytes");
  std::vector<UChar> units = readExactly(la, agreementCount);
  uint32_t informationCount = 0;
  if (withInformation) {
    require(countCharacters(li, "UTF-16", informationCount),
            "an LI file that exists cannot be counted");
    std::vector<UChar> more = readExactly(li, informationCount);
    units.insert(units.end(), more.begin(), more.end());
  }

  LicenseContext context(workDir, workDir, 5);
  icu::UnicodeString text("unchanged");
  require(context.getLicenseText(text), "the licence text did not load");
  require(
      static_cast<uint32_t>(text.length()) <= agreementCount + informationCount,
      "the loaded text is longer than the counted units");
  require(text == expectedText(units), "the loaded text is not the files'");

  icu::UnicodeString termsText("unchanged");
  bool termsLoaded = context.getNonVenrothLicenseText(termsText);
  require(termsLoaded == withTerms, "the terms loaded without their file");
  if (termsLoaded) {
    uint32_t termsCount = 0;
    require(countCharacters(terms, "UTF-16", termsCount),
            "the terms cannot be counted");
    require(static_cast<uint32_t>(termsText.length()) <= termsCount,
            "the loaded terms are longer than the counted units");
    require(termsText == expectedText(readExactly(terms, termsCount)),
            "the loaded terms are not the file's");
  } else
    require(termsText == "unchanged", "a failed load changed the text");

  // Any input codepage into the default one, and UTF-16 into UTF-16, which
  // must keep every unit.
  const char* from = codepages[flags % 8];
  const std::string copy = workDir + "/copy";
  require(convertTextFile(la.c_str(), from, copy.c_str(), nullptr),
          "a conversion into a writable file failed");
  const std::string copy16 = workDir + "/copy16";
  require(convertTextFile(la.c_str(), "UTF-16", copy16.c_str(), "UTF-16"),
          "a UTF-16 copy into a writable file failed");
  uint32_t copiedCount = 0;
  require(countCharacters(copy16, "UTF-16", copiedCount),
          "the UTF-16 copy cannot be counted");
  require(copiedCount == agreementCount,
          "the UTF-16 copy has another number of units");
  return 0;
}
