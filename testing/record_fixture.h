// Licence sets whose texts carry a tag, and the record that an acceptance of
// one leaves: for tests that must tell an earlier record from a new one
// file by file.
#ifndef TESTING_RECORD_FIXTURE_H_
#define TESTING_RECORD_FIXTURE_H_

#include <sys/stat.h>

#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sodium/crypto_hash_sha256.h>

#include "language_set.h"
#include "ruvo_fixture.h"
#include "status_recording.h"
#include "test_support.h"

namespace testing_support {

/// A licence set of language set 3 whose every text carries `tag`, each
/// agreement about `agreementSize` bytes long, so that its copy takes more
/// than one write.
class TaggedLicenseSet {
 public:
  /// Writes the set into a fresh directory.
  TaggedLicenseSet(const std::string& tag, size_t agreementSize) : tag_(tag) {
    auto agreementOf = [&](const std::string& code) {
      return paddedTo("Agreement " + code + " " + tag + "\n", agreementSize,
                      "Terms of use \xC3\xA4 " + tag + ".\n");
    };
    auto informationOf = [&](const std::string& code) {
      return "Information " + code + " " + tag + "\n";
    };
    writeLicenseSet3(dir_.path(), agreementOf, informationOf);
    for (const LanguageEntry& entry : languageTable3)
      copies_[std::string(entry.displayName) + ".txt"] =
          agreementOf(entry.code) + informationOf(entry.code);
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

/// True when `s` is `n` decimal digits.
inline bool isDigits(const std::string& s, size_t n) {
  return s.size() == n &&
         s.find_first_not_of("0123456789") == std::string::npos;
}

/// True when `content` is a status file as a run writes it: "#" + "%a %b %d
/// %H:%M:%S %Z %Y" with English names, then "Status=9".
inline bool isWellFormedStatus(const std::string& content) {
  const std::string tail = "\nStatus=9\n";
  if (content.size() < tail.size() + 1 || content[0] != '#' ||
      content.compare(content.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  std::string date = content.substr(1, content.size() - tail.size() - 1);
  std::istringstream fields(date);
  std::string day, month, dayOfMonth, clock, zone, year, extra;
  fields >> day >> month >> dayOfMonth >> clock >> zone >> year;
  const std::string days = " Mon Tue Wed Thu Fri Sat Sun ";
  const std::string months =
      " Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ";
  return !(fields >> extra) && day.size() == 3 &&
         days.find(" " + day + " ") != std::string::npos && month.size() == 3 &&
         months.find(" " + month + " ") != std::string::npos &&
         isDigits(dayOfMonth, 2) && clock.size() == 8 && clock[2] == ':' &&
         clock[5] == ':' && !zone.empty() && isDigits(year, 4) &&
         date.find('\n') == std::string::npos;
}

/// True when `path` is a regular file itself, not a link to one.
inline bool isRegularFile(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

/// Everything in `dir` as name -> content, for a before-and-after check of
/// files the record must never touch.
inline std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : listDirectory(dir))
    files[name] = readFile(dir + "/" + name);
  return files;
}

/// True when `licenseDir` holds a complete record of `set`: every copy with
/// its content and a valid status file, and no temporary file left over.
inline ::testing::AssertionResult holdsCompleteRecord(
    const std::string& licenseDir, const TaggedLicenseSet& set) {
  for (const auto& copy : set.copies()) {
    std::string path = licenseDir + "/" + copy.first;
    if (!isRegularFile(path) || readFile(path) != copy.second)
      return ::testing::AssertionFailure() << path << " is not the copy";
  }
  std::string status = licenseDir + "/status.dat";
  if (!isRegularFile(status) || !isValidStatusFile(status))
    return ::testing::AssertionFailure() << status << " is no valid status";
  for (const std::string& name : listDirectory(licenseDir)) {
    if (name[0] == '.')
      return ::testing::AssertionFailure() << "left over: " << name;
  }
  return ::testing::AssertionSuccess();
}

/// The SHA-256 of `bytes` in lower-case hex, as sha256sum prints it.
inline std::string sha256Of(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest,
                     reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  static const char hexDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : digest) {
    hex += hexDigits[byte >> 4];
    hex += hexDigits[byte & 0xf];
  }
  return hex;
}

/// True when `trail` holds whole lines only, each one JSON object.
inline bool isWholeLines(const std::string& trail) {
  if (!trail.empty() && trail.back() != '\n')
    return false;
  std::istringstream lines(trail);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() < 2 || line.front() != '{' || line.back() != '}')
      return false;
  }
  return true;
}

/// The last line of `trail`, without its line feed; empty when none.
inline std::string lastLineOf(const std::string& trail) {
  if (trail.size() < 2)
    return "";
  size_t start = trail.rfind('\n', trail.size() - 2);
  start = start == std::string::npos ? 0 : start + 1;
  return trail.substr(start, trail.size() - 1 - start);
}

/// True when the last line of `trail` names every copy of `copies` with the
/// hash of its content.
inline bool lastLineVouchesFor(
    const std::string& trail,
    const std::map<std::string, std::string>& copies) {
  const std::string line = lastLineOf(trail);
  for (const auto& copy : copies) {
    if (line.find("\"" + copy.first + "\":\"" + sha256Of(copy.second) + "\"") ==
        std::string::npos)
      return false;
  }
  return !line.empty();
}

}  // namespace testing_support

#endif  // TESTING_RECORD_FIXTURE_H_
