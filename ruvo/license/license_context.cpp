// The run itself: its paths, its language set, and the locale and messages
// it starts with.
#include "license_context.h"

#include "diagnostics.h"
#include "language_of_locale.h"
#include "option_state.h"
#include "status_recording.h"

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
