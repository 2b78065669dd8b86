#include "codepage_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <memory>


#include "atomic_file.h"
#include "diagnostics.h"
#include "options.h"

const char* codepageOf(UFILE* file) {
  const char* name = u_fgetcodepage(file);
  return name ? name : "";
}

namespace {

// The descriptor of `path` opened for reading, or -1 when it cannot be
// opened or is not a regular file (`notRegular` then tells which). Opened
// without blocking, since the open of a FIFO would otherwise wait for a
// writer, possibly for ever; for a regular file the flag changes nothing.
int openRegularFile(const std::string& path, bool& notRegular) {
  notRegular = false;
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    notRegular = true;
    close(fd);
    return -1;
  }
  return fd;
}

// A UFILE that reads the open descriptor `fd` in `codepage`; it owns the
// descriptor from here on, also when it could not be made.
icu::LocalUFILEPointer adoptInput(int fd, const char* codepage) {
  FILE* stream = fdopen(fd, "r");
  if (!stream) {
    close(fd);
    return icu::LocalUFILEPointer();
  }
  icu::LocalUFILEPointer file(u_fadopt(stream, nullptr, codepage));
  if (file.isNull())
    fclose(stream);
  return file;
}

}  // namespace

bool isFifo(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool fileExists(const std::string& path) {
  bool notRegular;
  int fd = openRegularFile(path, notRegular);
  if (fd < 0)
    return false;
  close(fd);
  return true;
}

icu::LocalUFILEPointer openTextInput(const std::string& path,
                                     const char* codepage) {
  bool notRegular;
  int fd = openRegularFile(path, notRegular);
  if (fd < 0)
    return icu::LocalUFILEPointer();
  return adoptInput(fd, codepage);
}

icu::LocalUFILEPointer openOptionalTextInput(const std::string& path,
                                             const char* codepage,
                                             InputState& state) {
  bool notRegular;
  int fd = openRegularFile(path, notRegular);
  if (fd < 0) {
    state = notRegular || errno == ENOENT ? InputState::absent
                                          : InputState::failed;
    return icu::LocalUFILEPointer();
  }
  icu::LocalUFILEPointer file = adoptInput(fd, codepage);
  state = file.isNull() ? InputState::failed : InputState::opened;
  return file;
}

namespace {

// The directory that holds the entry `path` names, as a path.
std::string parentOf(const std::string& path) {
  size_t end = path.find_last_not_of('/');
  if (end == std::string::npos)
    return "/";
  size_t slash = path.rfind('/', end);
  if (slash == std::string::npos)
    return ".";
  size_t parentEnd = path.find_last_not_of('/', slash);
  return parentEnd == std::string::npos ? "/" : path.substr(0, parentEnd + 1);
}

// A directory that is not yet recorded in its parent may vanish with a
// power cut, and the record written into it with it.
bool syncParentOf(const std::string& path) {
  int fd = open(parentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  int rc;
  do {
    rc = fsync(fd);
  } while (rc != 0 && errno == EINTR);
  int error = errno;
  close(fd);
  // A file system that cannot sync a directory offers nothing to wait for.
  return rc == 0 || error == EINVAL;
}

}  // namespace

bool makeDirectory(const std::string& path) {
  if (ruvoOptions[0])
    debugOut() << debugPrefix() << "Calling mkdir(" << path << ", "
               << directoryMode << ");" << std::endl;
  int rc = mkdir(path.c_str(), directoryMode);
  if (rc == 0 && syncParentOf(path))
    return true;
  int error = errno;
  if (error == EEXIST)
    return true;
  if (ruvoOptions[0]) {
    debugOut() << debugPrefix() << "Function mkdir returned " << rc
               << std::endl;
    debugOut() << debugPrefix() << "errno = " << error << std::endl;
  }
  return false;
}

bool makeDirectories(const std::string& path) {
  for (size_t p = path.find('/'); p != std::string::npos;
       p = path.find('/', p + 1)) {
    if (p != 0 && !makeDirectory(path.substr(0, p)))
      return false;
  }
  return makeDirectory(path);
}

bool convertTextFile(const char* inputPath, const char* inputCodepage,
                     const char* outputPath, const char* outputCodepage) {
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalUConverterPointer converter(ucnv_open(outputCodepage, &status));
  if (U_FAILURE(status))
    converter.adoptInstead(nullptr);
  // A FIFO is no place for a text file, and opening one would wait.
  std::unique_ptr<FILE, int (*)(FILE*)> output(
      converter.isNull() || isFifo(outputPath) ? nullptr
                                               : fopen(outputPath, "w"),
      fclose);
  if (!output) {
    if (ruvoOptions[0])
      debugOut() << debugPrefix() << "Unable to open output file "
                 << outputPath << " in codepage "
                 << (outputCodepage ? outputCodepage : "") << std::endl;
    return false;
  }
  icu::LocalUFILEPointer input = openTextInput(inputPath, inputCodepage);
  if (input.isNull()) {
    if (ruvoOptions[0])
      debugOut() << debugPrefix() << "Unable to open input file " << inputPath
                 << " in codepage " << (inputCodepage ? inputCodepage : "")
                 << std::endl;
    return false;
  }
  if (ruvoOptions[0]) {
    debugOut() << debugPrefix() << "input file " << inputPath
               << " is in codepage " << codepageOf(input.getAlias())
               << std::endl;
    debugOut() << debugPrefix() << "output file " << outputPath
               << " is in codepage " << codepageOf(converter.getAlias())
               << std::endl;
  }
  FILE* stream = output.get();
  bool written = convertUnits(
      input.getAlias(), converter.getAlias(),
      [stream](const char* bytes, size_t size) {
        return fwrite(bytes, 1, size, stream) == size;
      });
  input.adoptInstead(nullptr);
  // A full disk shows up at the flush or the close, not at the write.
  if (fflush(stream) != 0 || ferror(stream))
    written = false;
  if (fclose(output.release()) != 0)
    written = false;
  if (!written && ruvoOptions[0])
    debugOut() << debugPrefix() << "Problems writing to " << outputPath
               << std::endl;
  return written;
}

const char* codepageOf(UConverter* converter) {
  UErrorCode status = U_ZERO_ERROR;
  const char* name = ucnv_getName(converter, &status);
  return U_SUCCESS(status) && name ? name : "";
}

bool convertUnits(UFILE* input, UConverter* converter, const ByteSink& sink) {
  // Blocks of a few thousand units keep the converter's and the kernel's
  // per-call costs out of the per-character loop. The converter carries a
  // lead surrogate over from one block to the next, so a pair split by a
  // block boundary is still one character.
  const int32_t blockUnits = 4096;
  UChar units[blockUnits];
  char bytes[4 * blockUnits];
  bool ended = false;
  bool ok = true;
  while (ok) {
    int32_t count = ended ? 0 : u_file_read(units, blockUnits, input);
    // A U+FFFF reads as the end of the file unit by unit, so it ends the
    // text here as well.
    for (int32_t i = 0; i < count; ++i) {
      if (units[i] == U_EOF) {
        count = i;
        ended = true;
        break;
      }
    }
    if (count < blockUnits)
      ended = true;
    const UChar* source = units;
    const UChar* sourceLimit = units + count;
    UErrorCode status = U_BUFFER_OVERFLOW_ERROR;
    while (ok && status == U_BUFFER_OVERFLOW_ERROR) {
      status = U_ZERO_ERROR;
      char* target = bytes;
      ucnv_fromUnicode(converter, &target, bytes + sizeof bytes, &source,
                       sourceLimit, nullptr, ended, &status);
      if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
        ok = false;
      else if (target > bytes)
        ok = sink(bytes, static_cast<size_t>(target - bytes));
    }
    if (ended)
      break;
  }
  ucnv_reset(converter);
  return ok;
}

bool closeTextFile(icu::LocalUFILEPointer& file) {
  if (file.isNull())
    return false;
  // ICU's stream hands its converted bytes to a C stream and does not tell
  // whether they reached the disk; ask the C stream before closing.
  u_fflush(file.getAlias());
  FILE* stream = u_fgetfile(file.getAlias());
  bool ok = stream && fflush(stream) == 0 && !ferror(stream);
  file.adoptInstead(nullptr);
  return ok;
}

bool countCharacters(const std::string& path, const std::string& codepage,
                     uint32_t& count) {
  icu::LocalUFILEPointer file = openTextInput(path, codepage.c_str());
  if (file.isNull()) {
    if (ruvoOptions[0])
      debugOut() << debugPrefix() << "Unable to open file " << path
                 << std::endl;
    return false;
  }
  uint32_t counted = 0;
  while (u_fgetc(file.getAlias()) != U_EOF)
    ++counted;
  file.adoptInstead(nullptr);
  if (ruvoOptions[0])
    debugOut() << debugPrefix() << "Number of characters in " << path
               << " is " << counted << std::endl;
  count = counted;
  return true;
}

uint32_t readLicenseFile(const std::string& path, UChar* buffer,
                         uint32_t capacity) {
  icu::LocalUFILEPointer file = openTextInput(path, "UTF-16");
  if (file.isNull()) {
    if (ruvoOptions[0])
      debugOut() << debugPrefix() << "Unable to open license file " << path
                 << std::endl;
    return 0;
  }
  uint32_t delivered = 0;
  for (UChar unit = u_fgetc(file.getAlias()); unit != U_EOF;
       unit = u_fgetc(file.getAlias()), ++delivered) {
    if (delivered < capacity)
      buffer[delivered] = unit;
  }
  return delivered;
}
