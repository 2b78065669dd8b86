/*
 * Chooses where diagnostic lines go and writes a locale's details as such lines. openDebugFile
 * sets the shared debug file, and debugOut looks at its state anew on each call.
 */
#include "diagnostics.h"

#include <iostream>

#include "caller_file.h"
#include "option_state.h"

namespace {

// Constructed closed before main and closed by its destructor after main
// returns, so lines written at the very end still reach the file.
CallerFile debugFile;

}  // namespace

std::ostream& debugOut() {
  // A failed write leaves the file open but the stream failed, so both are tested; later lines
  // then go to standard error.
  if (debugFile.is_open() && !debugFile.fail())
    return debugFile;
  return std::cerr;
}

std::string debugPrefix() { return "DEBUG: "; }

std::string pathSeparator() { return "/"; }

void openDebugFile(const std::string& name) {
  debugFile.close();
  if (name.empty())
    return;
  // The result can be ignored: after a failed open is_open() is false, and debugOut falls back.
  debugFile.open(name);
}

void dumpLocale(const icu::Locale& loc) {
  debugLine("Locale information:");
  debugLine("  isBogus        : ", loc.isBogus() ? "yes" : "no");
  if (loc.isBogus())
    return;
  // Pairs each label with the getter for its value, so one loop prints all parts in this order.
  const struct {
    const char* label;
    const char* (icu::Locale::*get)() const;
  } parts[] = {
      {"  language       : ", &icu::Locale::getLanguage},
      {"  country        : ", &icu::Locale::getCountry},
      {"  variant        : ", &icu::Locale::getVariant},
      {"  name           : ", &icu::Locale::getName},
      {"  base name      : ", &icu::Locale::getBaseName},
      {"  ISO 3 language : ", &icu::Locale::getISO3Language},
      {"  ISO 3 country  : ", &icu::Locale::getISO3Country},
  };
  for (const auto& part : parts)
    debugLine(part.label, (loc.*part.get)());
}
