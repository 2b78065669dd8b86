#include "license_context.h"

#include "atomic_file.h"
#include "codepage_file.h"
#include "diagnostics.h"
#include "language_of_locale.h"
#include "option_state.h"
#include "result_codes.h"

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

  if (const LanguageEntry* entry = findLanguageEntry(languageCodeOf(locale)))
    resource = createResource(entry->code, false);
  if (!resource) {
    debugLine("Defaulting to English locale/resource");
    locale = icu::Locale::getEnglish();
    resource = createResource(locale.getLanguage(), true);
  }
  debugLine("Using resource for language ", resource->getLanguageCode());
  dumpLocale(locale);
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
    result = resultStatusPathUncreatable;
    return false;
  }
  Directory status;
  if (!status.open(statusPath)) {
    result = resultStatusPathUnwritable;
    return false;
  }
  // An earlier status file proves nothing about writing, but it is what a
  // read-only status directory of a finished install looks like. Only a
  // regular file counts, and a link at its name is not followed.
  if (openRegularFileAt(status.fd(), statusFileName).valid())
    return true;
  // The probe is created exclusively under a name of its own, the way the
  // record's files are, so it proves what the record needs and can neither
  // follow a planted link nor meet a name that is taken. It goes again when
  // it is destroyed.
  AtomicFile probe(status, statusFileName);
  if (!probe.create()) {
    result = resultStatusPathUnwritable;
    return false;
  }
  return true;
}
