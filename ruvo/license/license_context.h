// The central object of a run: where the licence files and the status live,
// which languages are required, and the locale and messages of the run. The
// licence documents and the record are concepts of their own; the context
// hands them its paths and its set.
#ifndef RUVO_LICENSE_LICENSE_CONTEXT_H_
#define RUVO_LICENSE_LICENSE_CONTEXT_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "file_result.h"
#include "language_set.h"
#include "resource.h"
#include "status_recording.h"

/// Paths, language set, locale and resource of one run of ruvo.
class LicenseContext {
 public:
  // The run: its paths, its language set, its locale and messages.

  /// Builds the context and chooses locale and resource from ICU's default
  /// locale, falling back to English when its language is not in the set.
  LicenseContext(const std::string& licensePath, const std::string& statusPath,
                 int languageSet);
  /// Deletes the resource.
  ~LicenseContext();
  LicenseContext(const LicenseContext&) = delete;
  LicenseContext& operator=(const LicenseContext&) = delete;

  /// The locale of the run.
  const icu::Locale& getLocale() const { return locale; }
  /// The message resource of the current language; valid until the next
  /// successful setLocale.
  Resource* getResource() const { return resource.get(); }

  /// Number of languages of the run's set.
  unsigned getLanguageCount() const;
  /// Entry `i` of the run's set, or null when `i` is not below the count.
  const LanguageEntry* getLanguageEntry(unsigned i) const;
  /// The entry of the run's set for `code`, or null.
  const LanguageEntry* findLanguageEntry(const std::string& code) const;

  /// The licence directory of this run (`-l`).
  const std::string& getLicensePath() const { return licensePath; }
  /// The status directory of this run (`-s`).
  const std::string& getStatusPath() const { return statusPath; }
  /// statusPath + "/license", where the record is written.
  const std::string& getLicenseDir() const { return licenseDir; }

  // Licence documents.

  /// True when the LA and LI files of `code` both exist.
  bool checkLanguageFiles(const std::string& code);
  /// True when every language of the set has its LA and LI files; else
  /// prints the abort line on standard output.
  bool checkLicenseFiles();
  /// checkLicenseFiles, with the licence files that cannot be read in
  /// `missing`, in the order of the set.
  bool checkLicenseFiles(std::vector<FileResult>& missing);
  /// True when the terms of other parties exist.
  bool hasNonVenrothLicense();
  /// Loads agreement and information of the current language into `text`;
  /// `text` is changed only on success.
  bool getLicenseText(icu::UnicodeString& text);
  /// Loads the terms of other parties into `text`; changed only on success.
  bool getNonVenrothLicenseText(icu::UnicodeString& text);

  // Locale selection.

  /// Switches locale and resource; true when the language is in the set
  /// and its licence files exist, false (nothing changed) otherwise.
  bool setLocale(const icu::Locale& newLocale);

  // Recording the acceptance.

  /// Records the master path of a group install.
  void setMasterPath(const std::string& path);
  /// The record of this run, over its paths and its set.
  StatusRecord statusRecord() const;

 private:
  std::string licensePath;
  std::string statusPath;
  std::string licenseDir;
  bool hasMasterPath;
  std::string masterPath;
  icu::Locale locale;
  std::unique_ptr<Resource> resource;
  int languageSet;
};

#endif  // RUVO_LICENSE_LICENSE_CONTEXT_H_
