#include "diagnostics.h"

#include <fstream>
#include <iostream>

#include "option_state.h"

namespace {

// Constructed closed before main and closed by its destructor after main
// returns, so lines written at the very end still reach the file.
std::ofstream debugFile;

}  // namespace

std::ostream& debugOut() {
  if (debugFile.is_open() && !debugFile.fail())
    return debugFile;
  return std::cerr;
}

std::string debugPrefix() { return "DEBUG: "; }

std::string pathSeparator() { return "/"; }

void openDebugFile(const std::string& name) {
  debugFile.close();
  // A failed earlier open must not keep the new file from being used.
  debugFile.clear();
  if (name.empty())
    return;
  debugFile.open(name, std::ios::out | std::ios::trunc);
  debugFile.rdbuf()->pubsetbuf(nullptr, 0);
}

void debugLine(const char* message) {
  if (diagnosticsOn())
    debugOut() << debugPrefix() << message << std::endl;
}

void debugLine(const std::string& message) { debugLine(message.c_str()); }

void dumpLocale(const icu::Locale& loc) {
  if (!diagnosticsOn())
    return;
  debugOut() << debugPrefix() << "Locale information:" << std::endl;
  debugOut() << debugPrefix() << "  isBogus        : "
             << (loc.isBogus() ? "yes" : "no") << std::endl;
  if (loc.isBogus())
    return;
  debugOut() << debugPrefix() << "  language       : " << loc.getLanguage()
             << std::endl;
  debugOut() << debugPrefix() << "  country        : " << loc.getCountry()
             << std::endl;
  debugOut() << debugPrefix() << "  variant        : " << loc.getVariant()
             << std::endl;
  debugOut() << debugPrefix() << "  name           : " << loc.getName()
             << std::endl;
  debugOut() << debugPrefix() << "  base name      : " << loc.getBaseName()
             << std::endl;
  debugOut() << debugPrefix() << "  ISO 3 language : " << loc.getISO3Language()
             << std::endl;
  debugOut() << debugPrefix() << "  ISO 3 country  : " << loc.getISO3Country()
             << std::endl;
}
