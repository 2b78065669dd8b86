// The record of an acceptance: where it goes, what makes a status.dat
// valid, and the writing of status.dat and the text copies, each file
// replaced whole.
#include "status_recording.h"

#include <errno.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <istream>
#include <set>
#include <streambuf>
#include <utility>
#include <vector>

#include "atomic_file.h"
#include "codepage_file.h"
#include "diagnostics.h"
#include "file_system.h"
#include "language_set.h"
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
// `unreadable` receives the failure when it cannot be read.
StatusFinding findStatusAt(int dirFd, const std::string& name,
                           const std::string& path, FileResult& unreadable) {
  const std::string validLine =
      std::string(statusKey) + std::to_string(acceptedStatus);
  FileDescriptor fd;
  FileResult opened = openRegularFileAt(dirFd, name, path, fd);
  if (!opened && !opened.isAbsence()) {
    unreadable = FileResult("read", path, opened.error());
    return StatusFinding::unreadable;
  }
  if (!opened) {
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
    unreadable = FileResult("read", path, buffer.error());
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

// `failure`, after the diagnostic `message`.
FileResult traced(const FileResult& failure, const std::string& message) {
  debugLine(message);
  return failure;
}

// Puts the entries of `directory` on stable storage; fails after the
// diagnostic.
FileResult syncDirectory(const Directory& directory) {
  FileResult synced = directory.sync();
  if (!synced)
    return traced(synced, "Unable to sync the directory " + directory.path());
  return synced;
}

// ICU's default codepage converter into `converter`; fails (after the
// diagnostic) when ICU cannot open it.
FileResult openDefaultConverter(const std::string& path,
                                icu::LocalUConverterPointer& converter) {
  UErrorCode status = U_ZERO_ERROR;
  converter.adoptInstead(ucnv_open(nullptr, &status));
  if (U_FAILURE(status)) {
    debugLine("No converter for the default codepage to write " + path + ": " +
              u_errorName(status));
    return FileResult("convert into", path, EINVAL);
  }
  return FileResult();
}

// One input of a copy: a licence file, read as "UTF-16", of the kind named
// in the diagnostics ("LA", "notices"); an optional part that is not there
// is left out of the copy.
struct CopyPart {
  std::string path;
  std::string kind;
  bool optional;
};

// Writes the copy `name` in `directory`: its parts one after the other,
// converted into the default codepage. Only a part that may be left out
// and is not there is left out; one that cannot be opened fails the copy,
// so that a copy is never silently shorter than the text, and a failed
// read never passes for the end of a text.
FileResult writeCopy(const Directory& directory, const std::string& name,
                     const std::vector<CopyPart>& parts) {
  AtomicFile copy(directory, name);
  const std::string copyPath = copy.path();
  icu::LocalUConverterPointer converter;
  if (FileResult opened = openDefaultConverter(copyPath, converter); !opened)
    return opened;
  if (FileResult created = copy.create(); !created)
    return traced(created, "Unable to create file " + copyPath);
  debugLine("creating output file ", copyPath, " in codepage ",
            codepageOf(converter.getAlias()));
  for (const CopyPart& part : parts) {
    TextInput input;
    FileResult opened = input.open(part.path, licenseCodepage);
    if (!opened && opened.isAbsence() && part.optional)
      continue;
    if (!opened)
      return traced(opened,
                    "Unable to open " + part.kind + " file " + part.path);
    debugLine("Reading ", part.kind, " file ", part.path, " in codepage ",
              input.codepage());
    FileResult converted = convertUnits(
        input, converter.getAlias(), [&copy](const char* bytes, size_t size) {
          return copy.write(bytes, size);
        });
    if (converted.path() == part.path)
      return traced(converted, "Unable to read " + part.path + ", errno = " +
                                   std::to_string(converted.error()));
    if (!converted)
      return traced(converted,
                    "Problems writing to " + copyPath + " with " + part.path);
  }
  if (FileResult committed = copy.commit(); !committed)
    return traced(committed, "Problems writing to " + copyPath);
  return FileResult();
}

// Opens the status path as given and the record directory beneath it; a
// link standing in its place is followed only when root or the running
// user owns it. Quiet: a record that is not there is no failure here.
FileResult openRecordDirectory(const std::string& statusPath, Directory& status,
                               Directory& record) {
  FileResult opened = status.open(statusPath);
  if (!opened)
    return opened;
  return record.openBeneath(status, licenseDirName, Creation::openExisting);
}

// Makes the record directory with every missing component of its path and
// opens it, as openRecordDirectory does. The trace names each component,
// the way makeDirectories of the whole path would.
FileResult createRecordDirectory(const std::string& statusPath,
                                 Directory& status, Directory& record) {
  if (FileResult made = makeDirectories(statusPath); !made)
    return made;
  if (FileResult opened = status.open(statusPath); !opened)
    return opened;
  const std::string path = status.pathOf(licenseDirName);
  debugLine("Calling mkdir(", path, ", ", directoryMode, ");");
  FileResult opened =
      record.openBeneath(status, licenseDirName, Creation::createIfMissing);
  if (!opened)
    return traced(opened, "Unable to open the directory " + path +
                              ", errno = " + std::to_string(opened.error()));
  return opened;
}

// The name of the copy of the language `entry`.
std::string copyNameOf(const LanguageEntry& entry) {
  return std::string(entry.displayName) + copyExtension;
}

// Removes the copy `name` from `record`, where one of an earlier record may
// stand. A name that holds a directory is no copy and stays.
FileResult removeCopy(const Directory& record, const std::string& name) {
  if (unlinkat(record.fd(), name.c_str(), 0) == 0 || errno == ENOENT ||
      errno == EISDIR)
    return FileResult();
  FileResult removed("remove", record.pathOf(name), errno);
  return traced(removed, "Unable to remove " + removed.path() +
                             ", errno = " + std::to_string(removed.error()));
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
  FileResult unreadable;
  return findStatusAt(AT_FDCWD, path, path, unreadable) ==
         StatusFinding::accepted;
}

StatusFinding findStatusIn(const Directory& directory, const std::string& name,
                           FileResult& unreadable) {
  return findStatusAt(directory.fd(), name, directory.pathOf(name), unreadable);
}

FileResult writeStatusFile(const Directory& directory) {
  AtomicFile file(directory, statusFileName);
  if (FileResult created = file.create(); !created)
    return traced(created, "Unable to open output file " + file.path());
  const std::string text = statusFileText();
  FileResult written = file.write(text.data(), text.size());
  if (written)
    written = file.commit();
  if (!written)
    return traced(written, "Problems writing to " + file.path());
  return syncDirectory(directory);
}

StatusRecord::StatusRecord(const std::string& licensePath,
                           const std::string& statusPath, int languageSet,
                           std::optional<std::string> masterPath)
    : licensePath_(licensePath),
      statusPath_(statusPath),
      licenseDir_(statusPath + pathSeparator() + licenseDirName),
      languageSet_(languageSet),
      masterPath_(std::move(masterPath)) {}

FileResult StatusRecord::prepare(int& result) const {
  if (FileResult made = makeDirectories(statusPath_); !made) {
    result = resultStatusPathUncreatable;
    return made;
  }
  Directory status;
  if (FileResult opened = status.open(statusPath_); !opened) {
    result = resultStatusPathUnwritable;
    return opened;
  }
  // An earlier status file proves nothing about writing, but it is what a
  // read-only status directory of a finished install looks like. Only a
  // regular file counts, and a link at its name is not followed.
  FileDescriptor earlier;
  if (openRegularFileAt(status.fd(), statusFileName,
                        status.pathOf(statusFileName), earlier))
    return FileResult();
  // The probe is created exclusively under a name of its own, the way the
  // record's files are, so it proves what the record needs and can neither
  // follow a planted link nor meet a name that is taken. It goes again when
  // it is destroyed.
  AtomicFile probe(status, statusFileName);
  if (FileResult created = probe.create(); !created) {
    result = resultStatusPathUnwritable;
    return created;
  }
  return FileResult();
}

namespace {

// What the status file of `directory` tells, where `opened` says how the
// open of the directory went: a directory that is not there holds no
// record; any other failure leaves its record unknown, and the status file
// at `statusPath` unreadable.
StatusFinding findStatusBeneath(const FileResult& opened,
                                const Directory& directory,
                                const std::string& statusPath,
                                FileResult& unreadable) {
  if (opened)
    return findStatusIn(directory, statusFileName, unreadable);
  if (opened.isAbsence()) {
    noStatusAt(statusPath);
    return StatusFinding::none;
  }
  unreadable = FileResult("read", statusPath, opened.error());
  return StatusFinding::unreadable;
}

}  // namespace

StatusFinding StatusRecord::find(FileResult& unreadable) const {
  Directory status, record;
  StatusFinding finding = findStatusBeneath(
      openRecordDirectory(statusPath_, status, record), record,
      licenseDir_ + pathSeparator() + statusFileName, unreadable);
  if (finding != StatusFinding::none || !masterPath_)
    return finding;
  Directory master;
  return findStatusBeneath(master.open(*masterPath_), master,
                           *masterPath_ + pathSeparator() + statusFileName,
                           unreadable);
}

FileResult StatusRecord::writeLicenseCopies() const {
  Directory status, record;
  if (FileResult opened = createRecordDirectory(statusPath_, status, record);
      !opened)
    return opened;
  return writeLicenseCopiesIn(record);
}

FileResult StatusRecord::writeLicenseCopiesIn(const Directory& record) const {
  debugLine("Writing license files...");
  std::set<std::string> written;
  for (unsigned i = 0; i < getLanguageCount(languageSet_); ++i) {
    const LanguageEntry* entry = getLanguageEntry(languageSet_, i);
    const std::string copyName = copyNameOf(*entry);
    FileResult copied = writeCopy(
        record, copyName,
        {{licenseFilePath(licensePath_,
                          languageFileName(agreementFileStem, entry->code)),
          agreementFileStem, false},
         {licenseFilePath(licensePath_,
                          languageFileName(informationFileStem, entry->code)),
          informationFileStem, true}});
    if (!copied)
      return copied;
    written.insert(copyName);
  }
  for (const char* name : {nonVenrothFileName, noticesFileName}) {
    const std::string inputPath = licenseFilePath(licensePath_, name);
    const std::string copyName = std::string(name) + copyExtension;
    // A shared text that the licence set lacks has no copy at all.
    FileResult found = findRegularFile(inputPath);
    if (!found && found.isAbsence())
      continue;
    if (FileResult copied =
            writeCopy(record, copyName, {{inputPath, name, false}});
        !copied)
      return copied;
    written.insert(copyName);
  }
  // The record shows what was accepted and nothing more: copies of an
  // earlier, larger set or of texts this set lacks go before the status
  // that vouches for the set.
  for (const std::string& name : recordFileNames()) {
    if (name == statusFileName || written.count(name) != 0)
      continue;
    if (FileResult removed = removeCopy(record, name); !removed)
      return removed;
  }
  // The copies must be on record before the status that vouches for them.
  return syncDirectory(record);
}

FileResult StatusRecord::writeMasterStatus(Directory& master) const {
  if (FileResult made = makeDirectories(*masterPath_); !made)
    return made;
  if (FileResult opened = master.open(*masterPath_); !opened)
    return opened;
  return writeStatusFile(master);
}

FileResult StatusRecord::write(FileResult& masterFailure) const {
  // A link of another user or a file in place of the record directory ends
  // the run before anything at all is written, the master status included;
  // a record directory that is not there yet is made below.
  Directory status, record;
  FileResult existing = openRecordDirectory(statusPath_, status, record);
  if (!existing && existing.error() != ENOENT) {
    debugLine("Problem writing status files, errno = ", existing.error());
    return existing;
  }
  Directory master;
  bool masterWritten = false;
  if (masterPath_) {
    std::string masterStatus = *masterPath_ + pathSeparator() + statusFileName;
    masterFailure = writeMasterStatus(master);
    masterWritten = masterFailure.ok();
    if (masterWritten)
      debugLine("Master status.dat written successfully to " + masterStatus);
    else
      debugLine("Unable to write the master status.dat to " + masterStatus);
  }
  FileResult written = createRecordDirectory(statusPath_, status, record);
  if (written)
    written = writeLicenseCopiesIn(record);
  if (written)
    written = writeStatusFile(record);
  if (!written) {
    debugLine("Problem writing status files, errno = ", written.error());
    return written;
  }
  debugLine("All status and license files written successfully");
  // What runs killed before their rename left behind, once the record
  // stands; the probe's own temporary name is cleared in the status path.
  removeAbandonedTemporaries(record, recordFileNames());
  removeAbandonedTemporaries(status, {statusFileName});
  if (masterWritten)
    removeAbandonedTemporaries(master, {statusFileName});
  return FileResult();
}
