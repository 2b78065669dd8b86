#include "license_context.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "codepage_file.h"
#include "diagnostics.h"
#include "options.h"

const char* const agreementFileStem = "LA";
const char* const informationFileStem = "LI";
const char* const nonVenrothFileName = "non_venroth_license";
const char* const noticesFileName = "notices";
const char* const statusFileName = "status.dat";
const char* const copyExtension = ".txt";
const char* const licenseDirName = "license";

LicenseContext::LicenseContext(const std::string& licensePath,
                               const std::string& statusPath, int languageSet)
    : licensePath(licensePath),
      statusPath(statusPath),
      hasMasterPath(false),
      languageSet(languageSet) {
  licenseDir = statusPath + pathSeparator() + licenseDirName;

  if (const LanguageEntry* entry = findLanguageEntry(locale.getLanguage()))
    resource = createResource(entry->code, false);
  if (!resource) {
    if (ruvoOptions[0])
      debugOut() << debugPrefix() << "Defaulting to English locale/resource"
                 << std::endl;
    locale = icu::Locale::getEnglish();
    resource = createResource(locale.getLanguage(), true);
  }
  if (ruvoOptions[0]) {
    debugOut() << debugPrefix() << "Using resource for language "
               << resource->getLanguageCode() << std::endl;
    dumpLocale(locale);
  }
}

LicenseContext::~LicenseContext() {}

unsigned LicenseContext::getLanguageCount() const {
  return ::getLanguageCount(languageSet);
}

const LanguageEntry* LicenseContext::getLanguageEntry(unsigned i) const {
  return ::getLanguageEntry(languageSet, i);
}

const LanguageEntry* LicenseContext::findLanguageEntry(
    const std::string& code) const {
  return ::findLanguageEntry(languageSet, code);
}

void LicenseContext::setMasterPath(const std::string& path) {
  masterPath = path;
  hasMasterPath = true;
}

std::string LicenseContext::licenseFilePath(const std::string& name) const {
  return licensePath + pathSeparator() + name;
}

bool LicenseContext::prepareStatusPath(int& result) {
  if (!makeDirectories(statusPath)) {
    result = 20;
    return false;
  }
  std::string probe = statusPath + pathSeparator() + statusFileName;
  // An earlier status file proves nothing about writing, but it is what a
  // read-only status directory of a finished install looks like.
  if (fileExists(probe))
    return true;
  {
    // A FIFO is no place for a status file, and opening one would wait.
    std::ofstream file;
    if (!isFifo(probe))
      file.open(probe.c_str(), std::ios::out | std::ios::trunc);
    if (file.fail() || !file.is_open()) {
      result = 21;
      return false;
    }
  }
  // Only a probe file goes again: a device, or a link to one, that stood at
  // the name is not ours to remove.
  struct stat st;
  if (lstat(probe.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    remove(probe.c_str());
  return true;
}
