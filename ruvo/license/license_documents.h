// The licence files of a run: their names in the licence directory and the
// codepage they are written in.
#ifndef RUVO_LICENSE_LICENSE_DOCUMENTS_H_
#define RUVO_LICENSE_LICENSE_DOCUMENTS_H_

#include <string>

/// Stem of the agreement files, "LA".
extern const char* const agreementFileStem;
/// Stem of the information files, "LI".
extern const char* const informationFileStem;
/// Name of the terms of other parties, "non_venroth_license".
extern const char* const nonVenrothFileName;
/// Name of the notices, "notices".
extern const char* const noticesFileName;
/// Codepage of every licence file, "UTF-16".
extern const char* const licenseCodepage;

/// Name of the file of `stem` for the language `code`, e.g. "LA_en".
std::string languageFileName(const char* stem, const std::string& code);

#endif  // RUVO_LICENSE_LICENSE_DOCUMENTS_H_
