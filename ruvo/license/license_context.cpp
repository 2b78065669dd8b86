/*
 * Keeps the paths, language set, locale and message resource of one run together and hands them to
 * free functions that look up languages, read licence files and build the record. The constructor
 * settles locale and resource, and setLocale later replaces the two as a pair or leaves both
 * alone. Licence texts are chosen by the language code of the resource, not by the locale, so the
 * resource has to be in place before any text is loaded.
 */
#include "license_context.h"

#include <iostream>

#include "diagnostics.h"
#include "language_of_locale.h"
#include "license_documents.h"
#include "option_state.h"

LicenseContext::LicenseContext(const std::string& licensePath,
                               const std::string& statusPath, int languageSet)
    : licensePath(licensePath),
      statusPath(statusPath),
      hasMasterPath(false),
      languageSet(languageSet) {
  licenseDir = statusPath + pathSeparator() + licenseDirName;

  // The locale is not in the initializer list, so its default constructor has already set it to
  // ICU's default. No licence file is looked for here, unlike in setLocale.
  if (const LanguageEntry* entry = findLanguageEntry(languageCodeOf(locale)))
    resource = createResource(entry->code, nullWhenNoneMatches);
  if (!resource) {
    debugLine("Defaulting to English locale/resource");
    // English has to be assigned first, because the next line asks for the resource by this
    // locale's language. With set 3, ru_RU ends up as plain "en", without a country.
    locale = icu::Locale::getEnglish();
    resource = createResource(locale.getLanguage(), englishWhenNoneMatches);
  }
  debugLine("Using resource for language ", resource->getLanguageCode());
  dumpLocale(locale);
}

LicenseContext::~LicenseContext() {}

unsigned LicenseContext::getLanguageCount() const {
  // The leading :: reaches the free function, which the member of the same name hides.
  return ::getLanguageCount(languageSet);
}

const LanguageEntry* LicenseContext::getLanguageEntry(unsigned i) const {
  return ::getLanguageEntry(languageSet, i);
}

const LanguageEntry* LicenseContext::findLanguageEntry(
    const std::string& code) const {
  return ::findLanguageEntry(languageSet, code);
}

bool LicenseContext::setLocale(const icu::Locale& newLocale) {
  // Traditional Chinese is looked up as zh_TW, so that its own texts and
  // licence files are shown and the diagnostics name it as such.
  const std::string language = languageCodeOf(newLocale);
  // Built apart from the member, so that each early return leaves the current locale and resource
  // as they were.
  std::unique_ptr<Resource> candidate;
  if (const LanguageEntry* entry = findLanguageEntry(language))
    candidate = createResource(entry->code, nullWhenNoneMatches);
  // The lines name the language of the locale as ICU reports it, even
  // where the lookup went by its script or region (zh_TW).
  if (!candidate) {
    debugLine("Could not setLocale for language ", newLocale.getLanguage());
    return false;
  }
  // The code of the candidate decides which files are needed: zh_Hant_HK needs LA_zh_TW and
  // LI_zh_TW.
  if (!checkLanguageFiles(candidate->getLanguageCode())) {
    debugLine("Could not set locale, license not available for language ",
              candidate->getLanguageCode());
    return false;
  }
  locale = newLocale;
  // The old resource is deleted here, which ends pointers handed out by getResource.
  resource = std::move(candidate);
  debugLine("Using locale/resource for language ", newLocale.getLanguage());
  dumpLocale(locale);
  return true;
}

bool LicenseContext::checkLanguageFiles(const std::string& code) {
  return missingLanguageFiles(licensePath, code).empty();
}

bool LicenseContext::checkLicenseFiles() {
  std::vector<FileResult> missing;
  return checkLicenseFiles(missing);
}

bool LicenseContext::checkLicenseFiles(std::vector<FileResult>& missing) {
  // Goes through the whole set instead of stopping at the first gap, so one run reports all
  // unreadable files.
  for (unsigned i = 0; i < getLanguageCount(); ++i) {
    for (FileResult& file :
         missingLanguageFiles(licensePath, getLanguageEntry(i)->code))
      missing.push_back(std::move(file));
  }
  // The vector is appended to, not cleared: entries the caller left in it also make the check
  // fail.
  if (!missing.empty())
    std::cout << "Error: License agreement file missing. Aborted." << std::endl;
  return missing.empty();
}

bool LicenseContext::hasNonVenrothLicense() {
  return ::hasNonVenrothLicense(licensePath);
}

bool LicenseContext::getLicenseText(icu::UnicodeString& text) {
  return loadLicenseText(licensePath, resource->getLanguageCode(), text).ok();
}

bool LicenseContext::getNonVenrothLicenseText(icu::UnicodeString& text) {
  return loadNonVenrothLicenseText(licensePath, text).ok();
}

void LicenseContext::setMasterPath(const std::string& path) {
  masterPath = path;
  hasMasterPath = true;
}

StatusRecord LicenseContext::statusRecord() const {
  // The flag tells a path that was never set from an empty one. It is read at this moment, so
  // setMasterPath has to come before this call.
  return StatusRecord(
      licensePath, statusPath, languageSet,
      hasMasterPath ? std::optional<std::string>(masterPath) : std::nullopt);
}
