// The change of the run's language: -setlang and the dialog's switch.
#include "license_context.h"

#include "diagnostics.h"
#include "language_of_locale.h"
#include "option_state.h"

bool LicenseContext::setLocale(const icu::Locale& newLocale) {
  // Traditional Chinese is looked up as zh_TW, so that its own texts and
  // licence files are shown and the diagnostics name it as such.
  const std::string language = languageCodeOf(newLocale);
  std::unique_ptr<Resource> candidate;
  if (const LanguageEntry* entry = findLanguageEntry(language))
    candidate = createResource(entry->code, false);
  if (!candidate) {
    debugLine("Could not setLocale for language ", language);
    return false;
  }
  if (!checkLanguageFiles(candidate->getLanguageCode())) {
    debugLine("Could not set locale, license not available for language ",
              candidate->getLanguageCode());
    return false;
  }
  locale = newLocale;
  resource = std::move(candidate);
  debugLine("Using locale/resource for language ", language);
  dumpLocale(locale);
  return true;
}
