// The licence files of a run: their names in the licence directory, the
// codepage they are written in, their presence for a language, and the
// loading of a language's text.
#ifndef RUVO_LICENSE_LICENSE_DOCUMENTS_H_
#define RUVO_LICENSE_LICENSE_DOCUMENTS_H_

#include <string>
#include <vector>

#include <unicode/unistr.h>

#include "file_result.h"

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

/// licensePath + "/" + name.
std::string licenseFilePath(const std::string& licensePath,
                            const std::string& name);

/// The LA and LI files of `code` in `licensePath` that cannot be read
/// (absence, or an open that failed), each traced; empty when both can.
std::vector<FileResult> missingLanguageFiles(const std::string& licensePath,
                                             const std::string& code);

/// True when the terms of other parties stand in `licensePath`; terms that
/// are there but fail to open count, so that asking for them reports it.
bool hasNonVenrothLicense(const std::string& licensePath);

/// Loads the agreement of `code`, followed by its information when that is
/// there, into `text`, which is changed only on success.
FileResult loadLicenseText(const std::string& licensePath,
                           const std::string& code, icu::UnicodeString& text);

/// Loads the terms of other parties into `text`, changed only on success.
FileResult loadNonVenrothLicenseText(const std::string& licensePath,
                                     icu::UnicodeString& text);

#endif  // RUVO_LICENSE_LICENSE_DOCUMENTS_H_
