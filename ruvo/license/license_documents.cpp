#include "license_documents.h"

#include <errno.h>

#include <initializer_list>
#include <limits>
#include <utility>

#include "codepage_file.h"
#include "diagnostics.h"
#include "file_system.h"
#include "option_state.h"

const char* const agreementFileStem = "LA";
const char* const informationFileStem = "LI";
const char* const nonVenrothFileName = "non_venroth_license";
const char* const noticesFileName = "notices";
const char* const licenseCodepage = "UTF-16";

std::string languageFileName(const char* stem, const std::string& code) {
  return std::string(stem) + "_" + code;
}

std::string licenseFilePath(const std::string& licensePath,
                            const std::string& name) {
  return licensePath + pathSeparator() + name;
}

namespace {

// Gives `text` room for the units of the files at `paths` ("" for none):
// a UTF-16 file holds at most one unit per two bytes, and a malformed last
// byte one more. Fails (after the diagnostic) when that much cannot be had.
FileResult reserveFor(std::initializer_list<std::string> paths,
                      icu::UnicodeString& text) {
  uint64_t units = 1;
  for (const std::string& path : paths) {
    if (!path.empty())
      units += fileSize(path) / 2 + 1;
  }
  if (units >= uint64_t(std::numeric_limits<int32_t>::max()) ||
      text.getBuffer(static_cast<int32_t>(units)) == nullptr) {
    debugLine("Unable to allocate licenseBuffer");
    return FileResult("make room for", *paths.begin(), ENOMEM);
  }
  text.releaseBuffer(0);
  return FileResult();
}

// Loads the files at `paths` ("" for none) one after the other into
// `text`, which is changed only on success; `sizeLabel` begins the
// diagnostic that counts the units read.
FileResult loadTextFiles(std::initializer_list<std::string> paths,
                         const char* sizeLabel, icu::UnicodeString& text) {
  icu::UnicodeString loaded;
  if (FileResult reserved = reserveFor(paths, loaded); !reserved)
    return reserved;
  // Each file is read once, straight into the text, which ends at its
  // first U+0000 as it did when it was handed on as a zero-terminated
  // string; the files are still read to their ends and counted whole.
  uint64_t units = 0;
  bool endedAtZero = false;
  for (const std::string& path : paths) {
    if (path.empty())
      continue;
    uint32_t count = 0;
    if (FileResult read =
            appendTextFile(path, licenseCodepage, loaded, count, &endedAtZero);
        !read)
      return read;
    units += count;
  }
  debugLine(sizeLabel, units);
  text = std::move(loaded);
  return FileResult();
}

}  // namespace

std::vector<FileResult> missingLanguageFiles(const std::string& licensePath,
                                             const std::string& code) {
  std::vector<FileResult> missing;
  for (const char* stem : {agreementFileStem, informationFileStem}) {
    std::string path =
        licenseFilePath(licensePath, languageFileName(stem, code));
    FileResult found = findRegularFile(path);
    if (found)
      continue;
    if (found.isAbsence())
      debugLine("Missing license file " + path);
    else
      debugLine("Unable to open license file ", path,
                ", errno = ", found.error());
    missing.push_back(found);
  }
  return missing;
}

bool hasNonVenrothLicense(const std::string& licensePath) {
  return !findRegularFile(licenseFilePath(licensePath, nonVenrothFileName))
              .isAbsence();
}

FileResult loadLicenseText(const std::string& licensePath,
                           const std::string& code, icu::UnicodeString& text) {
  std::string agreementPath =
      licenseFilePath(licensePath, languageFileName(agreementFileStem, code));
  std::string informationPath =
      licenseFilePath(licensePath, languageFileName(informationFileStem, code));
  FileResult information = findRegularFile(informationPath);
  FileResult agreement = findRegularFile(agreementPath);

  if (agreement.isAbsence()) {
    debugLine("The LA file does not exist at " + agreementPath);
    return agreement;
  }
  // Only an information file that is not there is left out: one that
  // failed to open would make the agreement shown shorter than the text.
  if (!information && !information.isAbsence()) {
    debugLine("Unable to open license file " + informationPath);
    return information;
  }
  return loadTextFiles({agreementPath, information ? informationPath : ""},
                       "Total license text size is ", text);
}

FileResult loadNonVenrothLicenseText(const std::string& licensePath,
                                     icu::UnicodeString& text) {
  return loadTextFiles({licenseFilePath(licensePath, nonVenrothFileName)},
                       "Total non-Venroth license text size is ", text);
}
