// The licence text files of the run: their presence for every language of
// the set, and the loading of the current language's text.
#include "license_context.h"

#include <iostream>
#include <limits>
#include <new>

#include "codepage_file.h"
#include "diagnostics.h"
#include "options.h"

namespace {

const char* const licenseCodepage = "UTF-16";

std::string languageFileName(const char* stem, const std::string& code) {
  return std::string(stem) + "_" + code;
}

// Room for `count` units and the terminating zero; null when that much
// cannot be had.
std::unique_ptr<UChar[]> allocateLicenseBuffer(uint64_t count) {
  std::unique_ptr<UChar[]> buffer;
  if (count < std::numeric_limits<uint32_t>::max())
    buffer.reset(new (std::nothrow) UChar[count + 1]);
  if (!buffer)
    debugLine("Unable to allocate licenseBuffer");
  return buffer;
}

}  // namespace

bool LicenseContext::checkLanguageFiles(const std::string& code) {
  bool present = true;
  for (const char* stem : {agreementFileStem, informationFileStem}) {
    std::string path = licenseFilePath(languageFileName(stem, code));
    if (!fileExists(path)) {
      debugLine("Missing license file " + path);
      present = false;
    }
  }
  return present;
}

bool LicenseContext::checkLicenseFiles() {
  bool present = true;
  for (unsigned i = 0; i < getLanguageCount(); ++i) {
    std::string code = getLanguageEntry(i)->code;
    if (!checkLanguageFiles(code))
      present = false;
  }
  if (!present)
    std::cout << "Error: License agreement file missing. Aborted." << std::endl;
  return present;
}

bool LicenseContext::hasNonVenrothLicense() {
  return fileExists(licenseFilePath(nonVenrothFileName));
}

bool LicenseContext::getLicenseText(icu::UnicodeString& text) {
  std::string code = resource->getLanguageCode();
  std::string agreementPath =
      licenseFilePath(languageFileName(agreementFileStem, code));
  std::string informationPath =
      licenseFilePath(languageFileName(informationFileStem, code));
  bool hasInformation = fileExists(informationPath);

  if (!fileExists(agreementPath)) {
    debugLine("The LA file does not exist at " + agreementPath);
    return false;
  }
  uint32_t agreementCount = 0;
  if (!countCharacters(agreementPath, licenseCodepage, agreementCount))
    return false;
  uint32_t informationCount = 0;
  if (hasInformation &&
      !countCharacters(informationPath, licenseCodepage, informationCount))
    return false;
  uint64_t total = uint64_t(agreementCount) + informationCount;
  if (ruvoOptions[0])
    debugOut() << debugPrefix() << "Total license text size is " << total
               << std::endl;

  std::unique_ptr<UChar[]> licenseBuffer = allocateLicenseBuffer(total);
  if (!licenseBuffer)
    return false;
  // Counted first and read second through a fresh stream, so a file that
  // changed in between shows up as a different number.
  uint32_t read =
      readLicenseFile(agreementPath, licenseBuffer.get(), agreementCount);
  if (read != agreementCount) {
    debugLine("Error reading LA file");
    return false;
  }
  if (hasInformation) {
    read = readLicenseFile(informationPath,
                           licenseBuffer.get() + agreementCount,
                           informationCount);
    if (read != informationCount) {
      debugLine("Error reading LI file");
      return false;
    }
  }
  licenseBuffer[total] = 0;
  text = icu::UnicodeString(licenseBuffer.get());
  return true;
}

bool LicenseContext::getNonVenrothLicenseText(icu::UnicodeString& text) {
  std::string path = licenseFilePath(nonVenrothFileName);
  uint32_t count = 0;
  if (!countCharacters(path, licenseCodepage, count))
    return false;
  if (ruvoOptions[0])
    debugOut() << debugPrefix() << "Total non-Venroth license text size is "
               << count << std::endl;
  std::unique_ptr<UChar[]> licenseBuffer = allocateLicenseBuffer(count);
  if (!licenseBuffer)
    return false;
  if (readLicenseFile(path, licenseBuffer.get(), count) != count) {
    debugLine("Error reading non-Venroth file");
    return false;
  }
  licenseBuffer[count] = 0;
  text = icu::UnicodeString(licenseBuffer.get());
  return true;
}
