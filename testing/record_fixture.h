// Licence sets whose texts carry a tag, and the record that an acceptance of
// one leaves: for tests that must tell an earlier record from a new one
// file by file.
#ifndef TESTING_RECORD_FIXTURE_H_
#define TESTING_RECORD_FIXTURE_H_

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

#include "language_set.h"
#include "test_support.h"

namespace testing_support {

/// The earlier status file that a re-record replaces.
inline const char* earlierStatusText() {
  return "#Mon Jan 05 10:00:00 UTC 2026\nStatus=9\n";
}

/// A licence set of language set 3 whose every text carries `tag`, each
/// agreement about `agreementSize` bytes long, so that its copy takes more
/// than one write.
class TaggedLicenseSet {
 public:
  /// Writes the set into a fresh directory.
  TaggedLicenseSet(const std::string& tag, size_t agreementSize)
      : tag_(tag) {
    for (const LanguageEntry& entry : languageTable3) {
      std::string code = entry.code;
      std::string agreement = "Agreement " + code + " " + tag + "\n";
      while (agreement.size() < agreementSize)
        agreement += "Terms of use \xC3\xA4 " + tag + ".\n";
      std::string information = "Information " + code + " " + tag + "\n";
      writeUtf16File(dir_.file("LA_" + code), agreement);
      writeUtf16File(dir_.file("LI_" + code), information);
      copies_[std::string(entry.displayName) + ".txt"] =
          agreement + information;
    }
    writeUtf16File(dir_.file("non_venroth_license"), "Third " + tag + "\n");
    writeUtf16File(dir_.file("notices"), "Notices " + tag + "\n");
    copies_["non_venroth_license.txt"] = "Third " + tag + "\n";
    copies_["notices.txt"] = "Notices " + tag + "\n";
  }

  /// The licence directory.
  const std::string& path() const { return dir_.path(); }
  /// Name of every copy of the record -> its content in UTF-8.
  const std::map<std::string, std::string>& copies() const { return copies_; }

  /// Puts a complete record of this set into `licenseDir` (created when
  /// missing), with the earlier status file.
  void writeRecord(const std::string& licenseDir) const {
    mkdir(licenseDir.c_str(), 0755);
    for (const auto& copy : copies_)
      writeFile(licenseDir + "/" + copy.first, copy.second);
    writeFile(licenseDir + "/status.dat", earlierStatusText());
  }

 private:
  TempDir dir_;
  std::string tag_;
  std::map<std::string, std::string> copies_;
};

/// Arguments of a run over language set 3.
inline std::vector<std::string> set3Arguments(
    const std::string& licensePath, const std::string& statusPath,
    const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args = {"-l", licensePath, "-s", statusPath,
                                   "-langset", "3"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

/// The environment of every record test: a UTF-8 locale, no diagnostics.
inline RunOptions recordRunOptions() {
  RunOptions options;
  options.env["LANG"] = "C.UTF-8";
  options.env["LC_ALL"] = "C.UTF-8";
  options.inputFromDevNull = true;
  options.timeoutSeconds = 30;
  return options;
}

}  // namespace testing_support

#endif  // TESTING_RECORD_FIXTURE_H_
