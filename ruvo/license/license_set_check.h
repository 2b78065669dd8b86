// The check of a whole licence set before it ships: every file of a
// language set read from the licence directory, the faults of each, and the
// differences of every translation from English. The breaking of the texts
// is the console's, which completes the check.
#ifndef RUVO_LICENSE_LICENSE_SET_CHECK_H_
#define RUVO_LICENSE_LICENSE_SET_CHECK_H_

#include <string>
#include <vector>

#include <unicode/unistr.h>

#include "file_result.h"
#include "license_file_check.h"

/// One file of a licence set as the check read it.
struct CheckedFile {
  /// Its name in the licence directory ("LA_de", "notices").
  std::string name;
  /// What it is for.
  LicenseFileRole role = LicenseFileRole::agreement;
  /// True when it is there; an optional file may not be.
  bool present = false;
  /// True when all its bytes were read into `decoded`.
  bool read = false;
  /// Its bytes as ruvo's reader decodes them.
  DecodedLicenseFile decoded;
  /// What the check found in it: its faults, then its differences.
  std::vector<LicenseFinding> findings;
};

/// A language of the set and its two files.
struct CheckedLanguage {
  /// The language code ("de", "zh_TW").
  std::string code;
  /// LA_<code>.
  CheckedFile agreement;
  /// LI_<code>.
  CheckedFile information;
};

/// A licence set as the check read it.
struct CheckedLicenseSet {
  /// The languages of the set, in the order of the set.
  std::vector<CheckedLanguage> languages;
  /// non_venroth_license; `present` false when it is not there.
  CheckedFile terms;
  /// notices; `present` false when it is not there.
  CheckedFile notices;
};

/// The check of the file `name` of `role` from its `bytes`: decoded, with
/// its faults. `informationName` is the information file that a U+0000 in
/// an agreement hides.
CheckedFile checkFileBytes(const std::string& name, LicenseFileRole role,
                           const std::string& bytes,
                           const std::string& informationName);

/// Reads the whole regular file at `path` into `bytes`; absence or the
/// failure of the open or of a read, never a shorter file.
FileResult readFileBytes(const std::string& path, std::string& bytes);

/// True when the text of `file` is the one its author wrote, but for the
/// faults of single characters: it was read, and its byte order is known.
bool readsAsWritten(const CheckedFile& file);

/// Reads every file of the language set `languageSet` in `licensePath`,
/// and the terms and notices when they are there, and records in each
/// the faults it has and, for each translation, its differences from the
/// English file of its kind (when that reads as written).
CheckedLicenseSet checkLicenseSet(const std::string& licensePath,
                                  int languageSet);

/// The text the dialog shows for `language`: its agreement, then its
/// information, each up to its U+FFFF, the whole up to the first U+0000;
/// empty without the agreement.
icu::UnicodeString dialogTextOf(const CheckedLanguage& language);

#endif  // RUVO_LICENSE_LICENSE_SET_CHECK_H_
