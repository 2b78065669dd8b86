// The licence text files of the run: their presence for every language of
// the set, and the loading of the current language's text.
#include "license_documents.h"

#include <errno.h>

#include <initializer_list>
#include <iostream>
#include <limits>
#include <utility>

#include "codepage_file.h"
#include "diagnostics.h"
#include "license_context.h"
#include "option_state.h"

const char* const agreementFileStem = "LA";
const char* const informationFileStem = "LI";
const char* const nonVenrothFileName = "non_venroth_license";
const char* const noticesFileName = "notices";
const char* const licenseCodepage = "UTF-16";

std::string languageFileName(const char* stem, const std::string& code) {
  return std::string(stem) + "_" + code;
}

namespace {

// Gives `text` room for the units of the files at `paths` ("" for none):
// a UTF-16 file holds at most one unit per two bytes, and a malformed last
// byte one more. False (after the diagnostic) when that much cannot be had.
bool reserveFor(std::initializer_list<std::string> paths,
                icu::UnicodeString& text) {
  uint64_t units = 1;
  for (const std::string& path : paths) {
    if (!path.empty())
      units += fileSize(path) / 2 + 1;
  }
  if (units >= uint64_t(std::numeric_limits<int32_t>::max()) ||
      text.getBuffer(static_cast<int32_t>(units)) == nullptr) {
    debugLine("Unable to allocate licenseBuffer");
    return false;
  }
  text.releaseBuffer(0);
  return true;
}

// A licence text ends at its first U+0000, as it did when it was handed on
// as a zero-terminated string.
void endAtFirstZero(icu::UnicodeString& text) {
  int32_t zero = text.indexOf(static_cast<UChar>(0));
  if (zero >= 0)
    text.truncate(zero);
}

// Loads the files at `paths` ("" for none) one after the other into
// `text`, which is changed only on success; `sizeLabel` begins the
// diagnostic that counts the units read.
bool loadTextFiles(std::initializer_list<std::string> paths,
                   const char* sizeLabel, icu::UnicodeString& text) {
  icu::UnicodeString loaded;
  if (!reserveFor(paths, loaded))
    return false;
  // Each file is read once, straight into the text.
  uint64_t units = 0;
  for (const std::string& path : paths) {
    if (path.empty())
      continue;
    uint32_t count = 0;
    if (!appendTextFile(path, licenseCodepage, loaded, count))
      return false;
    units += count;
  }
  debugLine(sizeLabel, units);
  endAtFirstZero(loaded);
  text = std::move(loaded);
  return true;
}

}  // namespace

std::string LicenseContext::licenseFilePath(const std::string& name) const {
  return licensePath + pathSeparator() + name;
}

bool LicenseContext::checkLanguageFiles(const std::string& code) {
  bool present = true;
  for (const char* stem : {agreementFileStem, informationFileStem}) {
    std::string path = licenseFilePath(languageFileName(stem, code));
    InputState state = inputStateOf(path);
    if (state == InputState::absent)
      debugLine("Missing license file " + path);
    else if (state == InputState::failed)
      debugLine("Unable to open license file ", path, ", errno = ", errno);
    if (state != InputState::opened)
      present = false;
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
  // Terms that are there but fail to open are offered all the same, so that
  // asking for them reports the failure instead of hiding them.
  return inputStateOf(licenseFilePath(nonVenrothFileName)) !=
         InputState::absent;
}

bool LicenseContext::getLicenseText(icu::UnicodeString& text) {
  std::string code = resource->getLanguageCode();
  std::string agreementPath =
      licenseFilePath(languageFileName(agreementFileStem, code));
  std::string informationPath =
      licenseFilePath(languageFileName(informationFileStem, code));
  InputState information = inputStateOf(informationPath);
  InputState agreement = inputStateOf(agreementPath);

  if (agreement == InputState::absent) {
    debugLine("The LA file does not exist at " + agreementPath);
    return false;
  }
  // Only an information file that is not there is left out: one that
  // failed to open would make the agreement shown shorter than the text.
  if (information == InputState::failed) {
    debugLine("Unable to open license file " + informationPath);
    return false;
  }
  return loadTextFiles(
      {agreementPath, information == InputState::opened ? informationPath : ""},
      "Total license text size is ", text);
}

bool LicenseContext::getNonVenrothLicenseText(icu::UnicodeString& text) {
  return loadTextFiles({licenseFilePath(nonVenrothFileName)},
                       "Total non-Venroth license text size is ", text);
}
