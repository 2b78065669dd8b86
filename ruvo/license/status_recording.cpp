#include "status_recording.h"

#include <errno.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "codepage_file.h"
#include "diagnostics.h"
#include "license_context.h"
#include "options.h"

namespace {

// The one status that is written and recognised: an acceptance.
const int acceptedStatus = 9;
const char* const statusKey = "Status=";
const size_t statusLineSize = 80;
const size_t dateSize = 50;

// Appends the units of the UTF-16 file `inputPath` to `copy`; false (after
// the diagnostic) when it cannot be opened or a unit cannot be written.
bool appendLicenseFile(UFILE* copy, const std::string& copyPath,
                       const std::string& inputPath, const char* kind) {
  icu::LocalUFILEPointer input = openTextInput(inputPath, "UTF-16");
  if (input.isNull()) {
    debugLine(std::string("Unable to open ") + kind + " file " + inputPath);
    return false;
  }
  if (ruvoOptions[0]) {
    debugOut() << debugPrefix() << "Reading " << kind << " file " << inputPath
               << " in codepage " << codepageOf(input.getAlias()) << std::endl;
  }
  if (!copyTextUnits(input.getAlias(), copy)) {
    debugLine("Problems writing to " + copyPath + " with " + inputPath);
    return false;
  }
  return true;
}

}  // namespace

bool isValidStatusFile(const std::string& path) {
  const std::string validLine =
      std::string(statusKey) + std::to_string(acceptedStatus);
  std::ifstream file;
  if (!isFifo(path))
    file.open(path.c_str());
  if (!file.is_open()) {
    debugLine("No status.dat found at " + path);
    return false;
  }
  char line[statusLineSize] = "";
  // The line is taken by the length getline stored, not up to its first
  // zero byte, so that "Status=9" followed by a zero and anything else is
  // no acceptance. The line feed is counted but not stored.
  size_t length = 0;
  auto readLine = [&file, &line, &length]() {
    file.getline(line, sizeof line);
    length = static_cast<size_t>(file.gcount());
    if (file.good() && length > 0)
      --length;
  };
  readLine();
  while ((length == 0 || line[0] == '#') && file.good())
    readLine();
  file.close();
  if (validLine == std::string(line, length)) {
    debugLine("Valid status.dat found at " + path);
    return true;
  }
  debugLine("Invalid status.dat found at " + path);
  return false;
}

bool writeStatusFile(const std::string& path) {
  std::ofstream file;
  if (!isFifo(path))
    file.open(path.c_str(), std::ios::out | std::ios::trunc);
  if (!file.is_open()) {
    debugLine("Unable to open output file " + path);
    return false;
  }
  char date[dateSize] = "";
  time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr ||
      strftime(date, sizeof date, "%a %b %d %H:%M:%S %Z %Y", &local) == 0)
    date[0] = '\0';
  file << "#" << date << "\n" << statusKey << acceptedStatus << "\n";
  file.close();
  // A status file cut short by a full disk must not count as a record, nor
  // be left behind to look like one. Only a regular file is removed: the
  // name may stand for a device, and a link is not ours to take away.
  if (file.fail()) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      remove(path.c_str());
    return false;
  }
  return true;
}

bool LicenseContext::hasValidStatus() {
  if (isValidStatusFile(licenseDir + pathSeparator() + statusFileName))
    return true;
  return hasMasterPath &&
         isValidStatusFile(masterPath + pathSeparator() + statusFileName);
}

bool LicenseContext::writeLicenseCopies() {
  debugLine("Writing license files...");
  for (unsigned i = 0; i < getLanguageCount(); ++i) {
    const LanguageEntry* entry = getLanguageEntry(i);
    std::string code = entry->code;
    std::string agreementPath =
        licenseFilePath(std::string(agreementFileStem) + "_" + code);
    std::string informationPath =
        licenseFilePath(std::string(informationFileStem) + "_" + code);
    std::string copyPath = licenseDir + pathSeparator() +
                           entry->displayName + copyExtension;

    icu::LocalUFILEPointer copy(
        isFifo(copyPath) ? nullptr
                         : u_fopen(copyPath.c_str(), "w", nullptr, nullptr));
    if (copy.isNull()) {
      debugLine("Unable to create file " + copyPath);
      return false;
    }
    if (ruvoOptions[0]) {
      debugOut() << debugPrefix() << "creating output file " << copyPath
                 << " in codepage " << codepageOf(copy.getAlias())
                 << std::endl;
    }
    if (!appendLicenseFile(copy.getAlias(), copyPath, agreementPath, "LA"))
      return false;
    if (fileExists(informationPath) &&
        !appendLicenseFile(copy.getAlias(), copyPath, informationPath, "LI"))
      return false;
    if (!closeTextFile(copy)) {
      debugLine("Problems writing to " + copyPath);
      return false;
    }
  }
  for (const char* name : {nonVenrothFileName, noticesFileName}) {
    std::string input = licenseFilePath(name);
    if (!fileExists(input))
      continue;
    std::string output =
        licenseDir + pathSeparator() + name + copyExtension;
    if (!convertTextFile(input.c_str(), "UTF-16", output.c_str(), nullptr))
      return false;
  }
  return true;
}

bool LicenseContext::writeStatus() {
  if (hasMasterPath) {
    std::string masterStatus = masterPath + pathSeparator() + statusFileName;
    if (makeDirectories(masterPath) && writeStatusFile(masterStatus))
      debugLine("Master status.dat written successfully to " + masterStatus);
    else
      debugLine("Unable to write the master status.dat to " + masterStatus);
  }
  if (makeDirectories(licenseDir) && writeLicenseCopies() &&
      writeStatusFile(licenseDir + pathSeparator() + statusFileName)) {
    debugLine("All status and license files written successfully");
    return true;
  }
  if (ruvoOptions[0])
    debugOut() << debugPrefix() << "Problem writing status files, errno = "
               << errno << std::endl;
  return false;
}
