// The change of the run's language: -setlang and the dialog's switch.
#include "license_context.h"

#include "diagnostics.h"
#include "options.h"

bool LicenseContext::setLocale(const icu::Locale& newLocale) {
  std::unique_ptr<Resource> candidate;
  if (const LanguageEntry* entry = findLanguageEntry(newLocale.getLanguage()))
    candidate = createResource(entry->code, false);
  if (!candidate) {
    if (ruvoOptions[0])
      debugOut() << debugPrefix() << "Could not setLocale for language "
                 << newLocale.getLanguage() << std::endl;
    return false;
  }
  if (!checkLanguageFiles(candidate->getLanguageCode())) {
    if (ruvoOptions[0])
      debugOut() << debugPrefix()
                 << "Could not set locale, license not available for language "
                 << candidate->getLanguageCode() << std::endl;
    return false;
  }
  locale = newLocale;
  resource = std::move(candidate);
  if (ruvoOptions[0]) {
    debugOut() << debugPrefix() << "Using locale/resource for language "
               << newLocale.getLanguage() << std::endl;
    dumpLocale(locale);
  }
  return true;
}
