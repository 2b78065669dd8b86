// The record of an acceptance: where it goes, what makes a status.dat
// valid, and the writing of status.dat and the text copies, each file
// replaced whole.
#include "status_recording.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <memory>
#include <set>
#include <streambuf>
#include <utility>
#include <vector>

#include "acceptance_trail.h"
#include "atomic_file.h"
#include "codepage_file.h"
#include "diagnostics.h"
#include "file_system.h"
#include "language_set.h"
#include "license_documents.h"
#include "option_state.h"
#include "result_codes.h"
#include "system_calls.h"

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

// The diagnostic that there is no status file at `path`.
void traceNoStatusAt(const std::string& path) {
  debugLine("No status.dat found at " + path);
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
    traceNoStatusAt(path);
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

}  // namespace

// One input of a copy: a licence file, read as "UTF-16", of the kind named
// in the diagnostics ("LA", "notices"); an optional part that is not there
// is left out of the copy.
struct CopyPart {
  std::string path;
  std::string kind;
  bool optional;
};

// How a copy's trace names its files: as a copy made of a language's parts,
// as the conversion of one shared text into its copy, or not at all (a
// comparison with the copy on record).
enum class CopyTrace { parts, conversion, none };

// The plan of one copy of the record: its name in the record directory,
// its parts and how its trace reads.
struct CopyPlan {
  std::string name;
  std::vector<CopyPart> parts;
  CopyTrace trace;
};

namespace {

// Converts the parts of the copy at `copyPath`, one after the other, into
// the codepage of `converter` and hands the bytes to `sink`. Only a part
// that may be left out and is not there is left out; one that cannot be
// opened fails the copy, so that a copy is never silently shorter than the
// text, and a failed read never passes for the end of a text.
FileResult convertCopy(const std::string& copyPath,
                       const std::vector<CopyPart>& parts, CopyTrace trace,
                       UConverter* converter, const ByteSink& sink) {
  for (const CopyPart& part : parts) {
    TextInput input;
    FileResult opened = input.open(part.path, licenseCodepage);
    if (!opened && opened.isAbsence() && part.optional)
      continue;
    if (!opened && trace == CopyTrace::none)
      return opened;
    if (!opened)
      return traced(opened,
                    trace == CopyTrace::parts
                        ? "Unable to open " + part.kind + " file " + part.path
                        : "Unable to open input file " + part.path +
                              " in codepage " + licenseCodepage);
    if (trace == CopyTrace::parts) {
      debugLine("Reading ", part.kind, " file ", part.path, " in codepage ",
                input.codepage());
    } else if (trace == CopyTrace::conversion) {
      debugLine("input file ", part.path, " is in codepage ", input.codepage());
      debugLine("output file ", copyPath, " is in codepage ",
                codepageOf(converter));
    }
    FileResult converted = convertUnits(input, converter, sink);
    if (converted.path() == part.path)
      return traced(converted, "Unable to read " + part.path + ", errno = " +
                                   std::to_string(converted.error()));
    if (!converted && trace != CopyTrace::none)
      return traced(converted, trace == CopyTrace::parts
                                   ? "Problems writing to " + copyPath +
                                         " with " + part.path
                                   : "Problems writing to " + copyPath);
    if (!converted)
      return converted;
  }
  return FileResult();
}

// Writes the copy `plan` in `directory`, converted into the default
// codepage; `sha256` receives the hash of its bytes.
FileResult writeCopy(const Directory& directory, const CopyPlan& plan,
                     std::string& sha256) {
  AtomicFile copy(directory, plan.name);
  const std::string copyPath = copy.path();
  icu::LocalUConverterPointer converter;
  if (FileResult opened = openDefaultConverter(copyPath, converter); !opened)
    return opened;
  if (FileResult created = copy.create(); !created)
    return traced(created, plan.trace == CopyTrace::parts
                               ? "Unable to create file " + copyPath
                               : "Unable to open output file " + copyPath +
                                     " in codepage ");
  if (plan.trace == CopyTrace::parts)
    debugLine("creating output file ", copyPath, " in codepage ",
              codepageOf(converter.getAlias()));
  FileResult converted =
      convertCopy(copyPath, plan.parts, plan.trace, converter.getAlias(),
                  [&copy](const char* bytes, size_t size) {
                    return copy.write(bytes, size);
                  });
  if (!converted)
    return converted;
  if (FileResult committed = copy.commit(); !committed)
    return traced(committed, "Problems writing to " + copyPath);
  sha256 = copy.sha256();
  return FileResult();
}

// The bytes of a copy on record, compared block by block with those a
// conversion hands over: never a second whole copy in memory.
class CopyComparison {
 public:
  CopyComparison(FileDescriptor fd, const std::string& path)
      : fd_(std::move(fd)), path_(path) {}

  // Compares the next `size` bytes; a difference stops the conversion.
  FileResult take(const char* bytes, size_t size) {
    while (size > 0) {
      if (next_ == end_) {
        if (FileResult filled = fill(); !filled)
          return filled;
        if (next_ == end_)
          return differ();
      }
      size_t count = std::min(size, static_cast<size_t>(end_ - next_));
      if (memcmp(bytes, next_, count) != 0)
        return differ();
      bytes += count;
      size -= count;
      next_ += count;
    }
    return FileResult();
  }

  // After the last byte: true when the copy on record ends there too.
  FileResult finish(bool& same) {
    if (next_ == end_ && !differs_) {
      if (FileResult filled = fill(); !filled)
        return filled;
    }
    same = !differs_ && next_ == end_;
    return FileResult();
  }

  // True once a difference was found.
  bool differs() const { return differs_; }

 private:
  FileResult fill() {
    ssize_t count;
    do {
      count = read(fd_.get(), buffer_, sizeof buffer_);
    } while (count < 0 && errno == EINTR);
    if (count < 0)
      return FileResult("read", path_, errno);
    next_ = buffer_;
    end_ = buffer_ + count;
    return FileResult();
  }
  FileResult differ() {
    differs_ = true;
    return FileResult("compare", path_, ECANCELED);
  }

  FileDescriptor fd_;
  std::string path_;
  char buffer_[65536];
  const char* next_ = buffer_;
  const char* end_ = buffer_;
  bool differs_ = false;
};

// Whether the copy on record at `plan.name` in `directory` is byte for byte
// what writeCopy would write now, in `same`; fails only when the copy on
// record or a licence file cannot be read.
FileResult compareCopy(const Directory& directory, const CopyPlan& plan,
                       bool& same) {
  same = false;
  const std::string copyPath = directory.pathOf(plan.name);
  FileDescriptor fd;
  FileResult opened =
      openRegularFileAt(directory.fd(), plan.name, copyPath, fd);
  if (!opened)
    return opened.isAbsence() ? FileResult() : opened;
  icu::LocalUConverterPointer converter;
  if (FileResult made = openDefaultConverter(copyPath, converter); !made)
    return made;
  auto comparison = std::make_unique<CopyComparison>(std::move(fd), copyPath);
  FileResult converted =
      convertCopy(copyPath, plan.parts, CopyTrace::none, converter.getAlias(),
                  [&comparison](const char* bytes, size_t size) {
                    return comparison->take(bytes, size);
                  });
  if (comparison->differs())
    return FileResult();
  if (!converted)
    return converted;
  return comparison->finish(same);
}

// Opens the status path and the record directory beneath it by the rule of
// trust. Quiet: a record that is not there is no failure here.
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
  if (FileResult opened = status.open(statusPath, Creation::createIfMissing);
      !opened)
    return opened;
  return record.openBeneath(status, licenseDirName, Creation::createIfMissing);
}

// True when `failure` is a directory that could not be made, or a link on
// the way that is not followed: the directory cannot be had at all.
bool isUncreatable(const FileResult& failure) {
  return failure.isRefusal() || failure.isCreationFailure();
}

// Takes the record's lock on `directory` into `held`, so that writers of
// one record take turns. A directory that cannot be locked (a file system
// without locks) is written unlocked, as before there were locks.
void lockForWriting(const Directory& directory, FileDescriptor& held) {
  if (FileResult locked = directory.lock(held); !locked)
    debugLine("Unable to lock the directory ", directory.path(),
              ", errno = ", locked.error());
}

// The name of the copy of the language `entry`.
std::string copyNameOf(const LanguageEntry& entry) {
  return std::string(entry.displayName) + copyExtension;
}

// Removes the copy `name` from `record`, where one of an earlier record may
// stand. A name that holds a directory is no copy and stays.
FileResult removeCopy(const Directory& record, const std::string& name) {
  if (sys::unlinkat(record.fd(), name.c_str(), 0) == 0) {
    debugLine("Removed ", record.pathOf(name),
              ", a copy of a text the set no longer has");
    return FileResult();
  }
  if (errno == ENOENT || errno == EISDIR)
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
  Directory status;
  if (FileResult opened = status.open(statusPath_, Creation::createIfMissing);
      !opened) {
    result = isUncreatable(opened) ? resultStatusPathUncreatable
                                   : resultStatusPathUnwritable;
    return opened;
  }
  // A record directory that cannot hold the record is said now, before the
  // person reads an agreement whose acceptance could not be kept.
  Directory record;
  FileResult license =
      record.openBeneath(status, licenseDirName, Creation::openExisting);
  if (license.isRefusal() || license.error() == ENOTDIR) {
    result = resultRecordingFailed;
    return license;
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
    traceNoStatusAt(statusPath);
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
  finding = findStatusBeneath(master.open(*masterPath_), master,
                              *masterPath_ + pathSeparator() + statusFileName,
                              unreadable);
  return finding == StatusFinding::accepted ? StatusFinding::acceptedAtMaster
                                            : finding;
}

std::vector<CopyPlan> StatusRecord::copiesOfTheSet() const {
  std::vector<CopyPlan> copies;
  for (unsigned i = 0; i < getLanguageCount(languageSet_); ++i) {
    const LanguageEntry* entry = getLanguageEntry(languageSet_, i);
    copies.push_back(
        {copyNameOf(*entry),
         {{licenseFilePath(licensePath_,
                           languageFileName(agreementFileStem, entry->code)),
           agreementFileStem, false},
          {licenseFilePath(licensePath_,
                           languageFileName(informationFileStem, entry->code)),
           informationFileStem, true}},
         CopyTrace::parts});
  }
  for (const char* name : {nonVenrothFileName, noticesFileName}) {
    const std::string inputPath = licenseFilePath(licensePath_, name);
    // A shared text that the licence set lacks has no copy at all.
    FileResult found = findRegularFile(inputPath);
    if (!found && found.isAbsence())
      continue;
    copies.push_back({std::string(name) + copyExtension,
                      {{inputPath, name, false}},
                      CopyTrace::conversion});
  }
  return copies;
}

FileResult StatusRecord::writeLicenseCopies() const {
  Directory status, record;
  if (FileResult opened = createRecordDirectory(statusPath_, status, record);
      !opened)
    return opened;
  CopyHashes hashes;
  return writeLicenseCopiesIn(record, hashes);
}

FileResult StatusRecord::writeLicenseCopiesIn(const Directory& record,
                                              CopyHashes& hashes) const {
  debugLine("Writing license files...");
  std::set<std::string> written;
  for (const CopyPlan& copy : copiesOfTheSet()) {
    std::string sha256;
    if (FileResult copied = writeCopy(record, copy, sha256); !copied)
      return copied;
    written.insert(copy.name);
    hashes.emplace_back(copy.name, sha256);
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

FileResult StatusRecord::findChangedCopy(std::string& changed) const {
  changed.clear();
  Directory status, record;
  FileResult opened = openRecordDirectory(statusPath_, status, record);
  if (!opened) {
    changed = licenseDir_;
    return opened.isAbsence() ? FileResult() : opened;
  }
  std::set<std::string> names;
  for (const CopyPlan& copy : copiesOfTheSet()) {
    bool same = false;
    if (FileResult compared = compareCopy(record, copy, same); !compared)
      return compared;
    if (!same) {
      changed = record.pathOf(copy.name);
      return FileResult();
    }
    names.insert(copy.name);
  }
  // A copy of a text this set no longer has is a change too.
  for (const std::string& name : recordFileNames()) {
    struct stat st;
    if (name != statusFileName && names.count(name) == 0 &&
        fstatat(record.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      changed = record.pathOf(name);
      return FileResult();
    }
  }
  return FileResult();
}

namespace {

// Appends `line` to the trail of `directory`; fails after the diagnostic.
FileResult appendTrail(const Directory& directory, const std::string& line) {
  FileResult appended = appendTrailLine(directory, line);
  if (!appended)
    return traced(appended,
                  "Unable to append to " + appended.path() +
                      ", errno = " + std::to_string(appended.error()));
  return appended;
}

}  // namespace

FileResult StatusRecord::writeMasterStatus(Directory& master,
                                           const std::string& line) const {
  const std::string masterStatus =
      *masterPath_ + pathSeparator() + statusFileName;
  if (FileResult opened = master.open(*masterPath_, Creation::createIfMissing);
      !opened) {
    if (!isUncreatable(opened))
      debugLine("Unable to open output file " + masterStatus);
    return opened;
  }
  FileDescriptor lock;
  lockForWriting(master, lock);
  if (FileResult appended = appendTrail(master, line); !appended)
    return appended;
  return writeStatusFile(master);
}

FileResult StatusRecord::write(const Acceptance& acceptance,
                               FileResult& masterFailure) const {
  Directory status, record;
  std::string line;
  FileResult written = createRecordDirectory(statusPath_, status, record);
  if (written) {
    // Held from before the first copy until the new status.dat stands, so
    // that the record is wholly one writer's.
    FileDescriptor lock;
    lockForWriting(record, lock);
    CopyHashes hashes;
    written = writeLicenseCopiesIn(record, hashes);
    // No acceptance without its line: the line goes before the status that
    // vouches for the record, and one that cannot be written fails it.
    if (written) {
      line = trailLine(trailEntryOfThisRun(acceptance, hashes));
      written = appendTrail(record, line);
    }
    if (written)
      written = writeStatusFile(record);
  }
  if (!written) {
    debugLine("Problem writing status files, errno = ", written.error());
    return written;
  }
  debugLine("All status and license files written successfully");
  // The master vouches for this acceptance only once the record here
  // stands: written before, a failure here would still count as an
  // acceptance for every later run of the group.
  Directory master;
  bool masterWritten = false;
  if (masterPath_) {
    std::string masterStatus = *masterPath_ + pathSeparator() + statusFileName;
    masterFailure = writeMasterStatus(master, line);
    masterWritten = masterFailure.ok();
    if (masterWritten)
      debugLine("Master status.dat written successfully to " + masterStatus);
    else
      debugLine("Unable to write the master status.dat to " + masterStatus);
  }
  // What runs killed before their rename left behind, once the record
  // stands; the probe's own temporary name is cleared in the status path.
  removeAbandonedTemporaries(record, recordFileNames());
  removeAbandonedTemporaries(status, {statusFileName});
  if (masterWritten)
    removeAbandonedTemporaries(master, {statusFileName});
  return FileResult();
}
