// The record of an acceptance: where it goes, what makes a status.dat
// valid, and the writing of status.dat and the text copies, each file
// replaced whole.
#include "status_recording.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <istream>
#include <set>
#include <streambuf>
#include <vector>

#include "atomic_file.h"
#include "codepage_file.h"
#include "diagnostics.h"
#include "language_set.h"
#include "license_context.h"
#include "license_documents.h"
#include "option_state.h"
#include "result_codes.h"

const char* const statusFileName = "status.dat";
const char* const copyExtension = ".txt";
const char* const licenseDirName = "license";

namespace {

// The one status that is written and recognised: an acceptance.
const int acceptedStatus = 9;
const char* const statusKey = "Status=";
const size_t statusLineSize = 80;
const size_t dateSize = 50;

// An open descriptor read through a small buffer, so that the status line
// is taken by the same stream rules whichever way the file was opened.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override {
    ssize_t count;
    do {
      count = read(fd_, buffer_, sizeof buffer_);
    } while (count < 0 && errno == EINTR);
    if (count < 0)
      error_ = errno;
    if (count <= 0)
      return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + count);
    return traits_type::to_int_type(buffer_[0]);
  }

 public:
  /// The errno of a read that failed, 0 while none did: the stream sees
  /// only an end of file either way.
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
  char buffer_[4096];
};

// Always false, after the diagnostic that there is no status file at
// `path`.
bool noStatusAt(const std::string& path) {
  debugLine("No status.dat found at " + path);
  return false;
}

// What the status file `name` in `dirFd` (at `path`, for messages) tells;
// `error` receives the reason when it cannot be read.
StatusFinding findStatusAt(int dirFd, const std::string& name,
                           const std::string& path, int& error) {
  const std::string validLine =
      std::string(statusKey) + std::to_string(acceptedStatus);
  InputState state;
  FileDescriptor fd = openRegularFileAt(dirFd, name, state);
  if (state == InputState::failed) {
    error = errno;
    return StatusFinding::unreadable;
  }
  if (!fd.valid()) {
    noStatusAt(path);
    return StatusFinding::none;
  }
  DescriptorBuffer buffer(fd.get());
  std::istream file(&buffer);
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
  // A read that failed ends the stream like the end of the file; what was
  // read before it decides nothing.
  if (buffer.error() != 0) {
    error = buffer.error();
    return StatusFinding::unreadable;
  }
  if (validLine == std::string(line, length)) {
    debugLine("Valid status.dat found at " + path);
    return StatusFinding::accepted;
  }
  debugLine("Invalid status.dat found at " + path);
  return StatusFinding::none;
}

// The two lines of a status file written now.
std::string statusFileText() {
  char date[dateSize] = "";
  time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local) == nullptr ||
      strftime(date, sizeof date, "%a %b %d %H:%M:%S %Z %Y", &local) == 0)
    date[0] = '\0';
  return std::string("#") + date + "\n" + statusKey +
         std::to_string(acceptedStatus) + "\n";
}

// Always false, after the diagnostic `message`; errno is left at `error`
// for the closing line of the record, whatever the diagnostic did to it.
bool failedWith(int error, const std::string& message) {
  debugLine(message);
  errno = error;
  return false;
}

// failedWith the first error of `file`.
bool failed(const AtomicFile& file, const std::string& message) {
  return failedWith(file.error(), message);
}

// Puts the entries of `directory` on stable storage; false (after the
// diagnostic, errno kept) when that fails.
bool syncDirectory(const Directory& directory) {
  if (directory.sync())
    return true;
  int error = errno;
  return failedWith(error, "Unable to sync the directory " + directory.path());
}

// Always false, after the diagnostic of a conversion into `copy` that
// stopped: a failed read of `input` (at `inputPath`), which must never pass
// for the end of the text, or else `writeMessage` with the copy's error.
bool failedCopy(UFILE* input, const std::string& inputPath,
                const AtomicFile& copy, const std::string& writeMessage) {
  if (!readFailed(input))
    return failed(copy, writeMessage);
  int error = errno ? errno : EIO;
  return failedWith(error, "Unable to read " + inputPath +
                               ", errno = " + std::to_string(error));
}

// Converts the open UTF-16 `input` into `copy` in the default codepage.
bool appendText(UFILE* input, UConverter* converter, AtomicFile& copy) {
  return convertUnits(input, converter,
                      [&copy](const char* bytes, size_t size) {
                        return copy.write(bytes, size);
                      });
}

// ICU's default codepage converter, or null (after the diagnostic) when
// ICU cannot open it.
icu::LocalUConverterPointer openDefaultConverter(const std::string& path) {
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalUConverterPointer converter(ucnv_open(nullptr, &status));
  if (U_FAILURE(status)) {
    debugLine("No converter for the default codepage to write " + path + ": " +
              u_errorName(status));
    return icu::LocalUConverterPointer();
  }
  return converter;
}

// Writes the copy of one language: its agreement followed by its
// information, when that exists. Only an information file that is not
// there is left out; one that cannot be opened fails the copy, so that a
// copy is never silently shorter than the text.
bool writeLanguageCopy(const Directory& directory, const std::string& name,
                       const std::string& agreementPath,
                       const std::string& informationPath) {
  AtomicFile copy(directory, name);
  const std::string copyPath = copy.path();
  icu::LocalUConverterPointer converter = openDefaultConverter(copyPath);
  if (converter.isNull())
    return false;
  if (!copy.create())
    return failed(copy, "Unable to create file " + copyPath);
  debugLine("creating output file ", copyPath, " in codepage ",
            codepageOf(converter.getAlias()));
  struct Part {
    const std::string& path;
    const char* kind;
    bool optional;
  } parts[] = {{agreementPath, agreementFileStem, false},
               {informationPath, informationFileStem, true}};
  for (const Part& part : parts) {
    InputState state = InputState::failed;
    icu::LocalUFILEPointer input =
        openOptionalTextInput(part.path, licenseCodepage, state);
    if (state == InputState::absent && part.optional)
      continue;
    if (input.isNull()) {
      debugLine(std::string("Unable to open ") + part.kind + " file " +
                part.path);
      return false;
    }
    debugLine("Reading ", part.kind, " file ", part.path, " in codepage ",
              codepageOf(input.getAlias()));
    if (!appendText(input.getAlias(), converter.getAlias(), copy))
      return failedCopy(
          input.getAlias(), part.path, copy,
          "Problems writing to " + copyPath + " with " + part.path);
  }
  if (!copy.commit())
    return failed(copy, "Problems writing to " + copyPath);
  return true;
}

// Writes the copy of a file that is the same for every language, when the
// licence set has it; `copied` tells whether it did.
bool writeSharedCopy(const Directory& directory, const std::string& name,
                     const std::string& inputPath, bool& copied) {
  copied = false;
  InputState state = InputState::failed;
  icu::LocalUFILEPointer input =
      openOptionalTextInput(inputPath, licenseCodepage, state);
  if (state == InputState::absent)
    return true;
  AtomicFile copy(directory, name);
  const std::string copyPath = copy.path();
  if (input.isNull()) {
    debugLine("Unable to open input file " + inputPath + " in codepage " +
              licenseCodepage);
    return false;
  }
  icu::LocalUConverterPointer converter = openDefaultConverter(copyPath);
  if (converter.isNull())
    return false;
  if (!copy.create())
    return failed(copy,
                  "Unable to open output file " + copyPath + " in codepage ");
  traceConversion(inputPath, input.getAlias(), copyPath, converter.getAlias());
  if (!appendText(input.getAlias(), converter.getAlias(), copy))
    return failedCopy(input.getAlias(), inputPath, copy,
                      "Problems writing to " + copyPath);
  if (!copy.commit())
    return failed(copy, "Problems writing to " + copyPath);
  copied = true;
  return true;
}

// Makes the record directory with every missing component of its path and
// opens it, as openRecordDirectory does. The trace names each component,
// the way makeDirectories of the whole path would.
bool createRecordDirectory(const std::string& statusPath, Directory& status,
                           Directory& record) {
  if (!makeDirectories(statusPath) || !status.open(statusPath))
    return false;
  const std::string path = status.pathOf(licenseDirName);
  debugLine("Calling mkdir(", path, ", ", directoryMode, ");");
  if (record.openBeneath(status, licenseDirName, true))
    return true;
  int error = errno;
  return failedWith(error, "Unable to open the directory " + path +
                               ", errno = " + std::to_string(error));
}

// Opens the status path as given and the record directory beneath it, or
// with `create` makes them first (createRecordDirectory); a link standing
// in its place is followed only when root or the running user owns it.
// Quiet without `create`: a record that is not there is no failure.
bool openRecordDirectory(const std::string& statusPath, bool create,
                         Directory& status, Directory& record) {
  if (create)
    return createRecordDirectory(statusPath, status, record);
  return status.open(statusPath) &&
         record.openBeneath(status, licenseDirName, false);
}

// The name of the copy of the language `entry`.
std::string copyNameOf(const LanguageEntry& entry) {
  return std::string(entry.displayName) + copyExtension;
}

// Removes the copy `name` from `record`, where one of an earlier record may
// stand. A name that holds a directory is no copy and stays.
bool removeCopy(const Directory& record, const std::string& name) {
  if (unlinkat(record.fd(), name.c_str(), 0) == 0 || errno == ENOENT ||
      errno == EISDIR)
    return true;
  int error = errno;
  return failedWith(error, "Unable to remove " + record.pathOf(name) +
                               ", errno = " + std::to_string(error));
}

// Every name of a file this program writes into a record directory.
std::vector<std::string> recordFileNames() {
  std::vector<std::string> names;
  for (const LanguageEntry& entry : languageTable5)
    names.push_back(copyNameOf(entry));
  for (const char* name : {nonVenrothFileName, noticesFileName})
    names.push_back(std::string(name) + copyExtension);
  names.push_back(statusFileName);
  return names;
}

}  // namespace

bool isValidStatusFile(const std::string& path) {
  int error = 0;
  return findStatusAt(AT_FDCWD, path, path, error) == StatusFinding::accepted;
}

StatusFinding findStatusIn(const Directory& directory, const std::string& name,
                           int& error) {
  return findStatusAt(directory.fd(), name, directory.pathOf(name), error);
}

bool writeStatusFile(const Directory& directory) {
  AtomicFile file(directory, statusFileName);
  if (!file.create())
    return failed(file, "Unable to open output file " + file.path());
  const std::string text = statusFileText();
  if (!file.write(text.data(), text.size()) || !file.commit())
    return failed(file, "Problems writing to " + file.path());
  return syncDirectory(directory);
}

void LicenseContext::setMasterPath(const std::string& path) {
  masterPath = path;
  hasMasterPath = true;
}

bool LicenseContext::prepareStatusPath(int& result) {
  if (!makeDirectories(statusPath)) {
    result = resultStatusPathUncreatable;
    return false;
  }
  Directory status;
  if (!status.open(statusPath)) {
    result = resultStatusPathUnwritable;
    return false;
  }
  // An earlier status file proves nothing about writing, but it is what a
  // read-only status directory of a finished install looks like. Only a
  // regular file counts, and a link at its name is not followed.
  if (openRegularFileAt(status.fd(), statusFileName).valid())
    return true;
  // The probe is created exclusively under a name of its own, the way the
  // record's files are, so it proves what the record needs and can neither
  // follow a planted link nor meet a name that is taken. It goes again when
  // it is destroyed.
  AtomicFile probe(status, statusFileName);
  if (!probe.create()) {
    result = resultStatusPathUnwritable;
    return false;
  }
  return true;
}

namespace {

// The finding of a status file, as hasValidStatus reports it: true for an
// acceptance; a file that is there but cannot be read ends the run with
// 15 after one line on standard error, since taking it for no record would
// ask again for an acceptance that is on record.
bool reportFinding(StatusFinding finding, const std::string& path, int error,
                   int& result) {
  if (finding == StatusFinding::unreadable) {
    std::cerr << "ruvo: cannot read " << path << ": " << std::strerror(error)
              << std::endl;
    debugLine("Unable to read status file ", path, ", errno = ", error);
    result = resultRecordingFailed;
  }
  return finding == StatusFinding::accepted;
}

// A directory that could not be opened holds no record when nothing is
// there; any other failure leaves its record unknown.
StatusFinding findingOfDirectory(int error) {
  return inputStateAfter(error) == InputState::absent
             ? StatusFinding::none
             : StatusFinding::unreadable;
}

}  // namespace

bool LicenseContext::hasValidStatus(int& result) {
  const std::string recordStatus =
      licenseDir + pathSeparator() + statusFileName;
  Directory status, record;
  int error = 0;
  StatusFinding finding;
  if (openRecordDirectory(statusPath, false, status, record)) {
    finding = findStatusIn(record, statusFileName, error);
  } else {
    error = errno;
    finding = findingOfDirectory(error);
    if (finding == StatusFinding::none)
      noStatusAt(recordStatus);
  }
  if (finding != StatusFinding::none || !hasMasterPath)
    return reportFinding(finding, recordStatus, error, result);
  const std::string masterStatus =
      masterPath + pathSeparator() + statusFileName;
  Directory master;
  if (master.open(masterPath)) {
    finding = findStatusIn(master, statusFileName, error);
  } else {
    error = errno;
    finding = findingOfDirectory(error);
    if (finding == StatusFinding::none)
      noStatusAt(masterStatus);
  }
  return reportFinding(finding, masterStatus, error, result);
}

bool LicenseContext::writeLicenseCopies() {
  Directory status, record;
  if (!openRecordDirectory(statusPath, true, status, record))
    return false;
  return writeLicenseCopiesIn(record);
}

bool LicenseContext::writeLicenseCopiesIn(const Directory& record) {
  debugLine("Writing license files...");
  std::set<std::string> written;
  for (unsigned i = 0; i < getLanguageCount(); ++i) {
    const LanguageEntry* entry = getLanguageEntry(i);
    if (!writeLanguageCopy(
            record, copyNameOf(*entry),
            licenseFilePath(languageFileName(agreementFileStem, entry->code)),
            licenseFilePath(
                languageFileName(informationFileStem, entry->code))))
      return false;
    written.insert(copyNameOf(*entry));
  }
  for (const char* name : {nonVenrothFileName, noticesFileName}) {
    bool copied = false;
    if (!writeSharedCopy(record, std::string(name) + copyExtension,
                         licenseFilePath(name), copied))
      return false;
    if (copied)
      written.insert(std::string(name) + copyExtension);
  }
  // The record shows what was accepted and nothing more: copies of an
  // earlier, larger set or of texts this set lacks go before the status
  // that vouches for the set.
  for (const std::string& name : recordFileNames()) {
    if (name != statusFileName && written.count(name) == 0 &&
        !removeCopy(record, name))
      return false;
  }
  // The copies must be on record before the status that vouches for them.
  return syncDirectory(record);
}

bool LicenseContext::writeStatus() {
  // A link of another user or a file in place of the record directory ends
  // the run before anything at all is written, the master status included;
  // a record directory that is not there yet is made below.
  Directory status, record;
  if (!openRecordDirectory(statusPath, false, status, record) &&
      errno != ENOENT) {
    int error = errno;
    if (error == ELOOP || error == ENOTDIR)
      std::cerr << "ruvo: " << licenseDir
                << " is not a directory (a link or a file stands there); "
                   "the acceptance was not recorded"
                << std::endl;
    debugLine("Problem writing status files, errno = ", error);
    return false;
  }
  Directory master;
  bool masterWritten = false;
  if (hasMasterPath) {
    std::string masterStatus = masterPath + pathSeparator() + statusFileName;
    masterWritten = makeDirectories(masterPath) && master.open(masterPath) &&
                    writeStatusFile(master);
    if (masterWritten)
      debugLine("Master status.dat written successfully to " + masterStatus);
    else
      debugLine("Unable to write the master status.dat to " + masterStatus);
  }
  if (!openRecordDirectory(statusPath, true, status, record) ||
      !writeLicenseCopiesIn(record) || !writeStatusFile(record)) {
    debugLine("Problem writing status files, errno = ", errno);
    return false;
  }
  debugLine("All status and license files written successfully");
  // What runs killed before their rename left behind, once the record
  // stands; the probe's own temporary name is cleared in the status path.
  removeAbandonedTemporaries(record, recordFileNames());
  removeAbandonedTemporaries(status, {statusFileName});
  if (masterWritten)
    removeAbandonedTemporaries(master, {statusFileName});
  return true;
}
