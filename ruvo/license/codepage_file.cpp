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
#include "option_state.h"

const char* codepageOf(UFILE* file) {
  const char* name = u_fgetcodepage(file);
  return name ? name : "";
}

namespace {

// The descriptor of `path` opened for reading, or -1 when nothing
// readable stands there (`state` absent) or the open failed (`state`
// failed, errno kept). Opened without blocking, since the open of a FIFO
// would otherwise wait for a writer, possibly for ever; for a regular file
// the flag changes nothing.
int openRegularFile(const std::string& path, InputState& state) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    state = inputStateAfter(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int error = errno;
    close(fd);
    errno = error;
    state = InputState::failed;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd);
    state = InputState::absent;
    return -1;
  }
  state = InputState::opened;
  return fd;
}

}  // namespace

icu::LocalUFILEPointer adoptTextFile(int fd, const char* mode,
                                     const char* codepage) {
  FILE* stream = fdopen(fd, mode);
  if (!stream) {
    close(fd);
    return icu::LocalUFILEPointer();
  }
  icu::LocalUFILEPointer file(u_fadopt(stream, nullptr, codepage));
  if (file.isNull())
    fclose(stream);
  return file;
}

bool isFifo(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

InputState inputStateOf(const std::string& path) {
  InputState state;
  int fd = openRegularFile(path, state);
  if (fd >= 0)
    close(fd);
  return state;
}

bool fileExists(const std::string& path) {
  return inputStateOf(path) == InputState::opened;
}

icu::LocalUFILEPointer openTextInput(const std::string& path,
                                     const char* codepage) {
  InputState state;
  int fd = openRegularFile(path, state);
  if (fd < 0)
    return icu::LocalUFILEPointer();
  return adoptTextFile(fd, "r", codepage);
}

icu::LocalUFILEPointer openOptionalTextInput(const std::string& path,
                                             const char* codepage,
                                             InputState& state) {
  int fd = openRegularFile(path, state);
  if (fd < 0)
    return icu::LocalUFILEPointer();
  icu::LocalUFILEPointer file = adoptTextFile(fd, "r", codepage);
  if (file.isNull())
    state = InputState::failed;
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
  Directory parent;
  return parent.open(parentOf(path)) && parent.sync();
}

}  // namespace

bool makeDirectory(const std::string& path) {
  debugLine("Calling mkdir(", path, ", ", directoryMode, ");");
  int rc = mkdir(path.c_str(), directoryMode);
  if (rc == 0 && syncParentOf(path))
    return true;
  int error = errno;
  if (error == EEXIST)
    return true;
  debugLine("Function mkdir returned ", rc);
  debugLine("errno = ", error);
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

void traceConversion(const std::string& inputPath, UFILE* input,
                     const std::string& outputPath, UConverter* converter) {
  debugLine("input file ", inputPath, " is in codepage ", codepageOf(input));
  debugLine("output file ", outputPath, " is in codepage ",
            codepageOf(converter));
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
    debugLine("Unable to open output file ", outputPath, " in codepage ",
              (outputCodepage ? outputCodepage : ""));
    return false;
  }
  icu::LocalUFILEPointer input = openTextInput(inputPath, inputCodepage);
  if (input.isNull()) {
    debugLine("Unable to open input file ", inputPath, " in codepage ",
              (inputCodepage ? inputCodepage : ""));
    return false;
  }
  traceConversion(inputPath, input.getAlias(), outputPath,
                  converter.getAlias());
  FILE* stream = output.get();
  bool written = convertUnits(input.getAlias(), converter.getAlias(),
                              [stream](const char* bytes, size_t size) {
                                return fwrite(bytes, 1, size, stream) == size;
                              });
  bool readError = readFailed(input.getAlias());
  input.adoptInstead(nullptr);
  // A full disk shows up at the flush or the close, not at the write.
  if (fflush(stream) != 0 || ferror(stream))
    written = false;
  if (fclose(output.release()) != 0)
    written = false;
  if (readError)
    debugLine("Unable to read input file ", inputPath);
  else if (!written)
    debugLine("Problems writing to ", outputPath);
  return written;
}

namespace {

// Units per read: a few thousand keep the stream's and the converter's
// per-call costs out of the per-character work.
const int32_t blockUnits = 4096;

// Hands the units of `input` to `consume` block by block, up to the end of
// the file or a U+FFFF: read unit by unit, that unit is the end-of-file
// mark, so it ends the text in every reader alike. ICU's stream delivers
// fewer units than asked for both at the end and after a failed read, so
// the C stream beneath it tells the two apart. False when a read failed
// (errno then holds its error) or `consume` refused a block.
template <typename Consume>
bool readUnits(UFILE* input, Consume consume) {
  UChar units[blockUnits];
  for (;;) {
    int32_t count = u_file_read(units, blockUnits, input);
    for (int32_t i = 0; i < count; ++i) {
      if (units[i] == U_EOF) {
        count = i;
        break;
      }
    }
    bool ended = count < blockUnits;
    if (ended && readFailed(input)) {
      if (errno == 0)
        errno = EIO;
      return false;
    }
    if (!consume(units, count, ended))
      return false;
    if (ended)
      return true;
  }
}

}  // namespace

bool readFailed(UFILE* file) {
  FILE* stream = u_fgetfile(file);
  return stream && ferror(stream);
}

const char* codepageOf(UConverter* converter) {
  UErrorCode status = U_ZERO_ERROR;
  const char* name = ucnv_getName(converter, &status);
  return U_SUCCESS(status) && name ? name : "";
}

bool convertUnits(UFILE* input, UConverter* converter, const ByteSink& sink) {
  // The converter carries a lead surrogate over from one block to the
  // next, so a pair split by a block boundary is still one character.
  char bytes[4 * blockUnits];
  bool ok = true;
  bool read =
      readUnits(input, [&](const UChar* units, int32_t count, bool ended) {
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
        return ok;
      });
  ucnv_reset(converter);
  return read && ok;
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

namespace {

// Reads the text file `path` in `codepage` block by block into `consume`
// and sets `count` to its units; the open failure and the count are traced
// the same way for every reader.
template <typename Consume>
bool readCountedTextFile(const std::string& path, const char* codepage,
                         uint32_t& count, Consume consume) {
  icu::LocalUFILEPointer file = openTextInput(path, codepage);
  if (file.isNull()) {
    debugLine("Unable to open file ", path);
    return false;
  }
  uint32_t counted = 0;
  errno = 0;
  if (!readUnits(file.getAlias(),
                 [&](const UChar* units, int32_t length, bool) {
                   consume(units, length);
                   counted += static_cast<uint32_t>(length);
                   return true;
                 })) {
    debugLine("Unable to read file ", path, ", errno = ", errno);
    return false;
  }
  debugLine("Number of characters in ", path, " is ", counted);
  count = counted;
  return true;
}

}  // namespace

bool countCharacters(const std::string& path, const std::string& codepage,
                     uint32_t& count) {
  return readCountedTextFile(path, codepage.c_str(), count,
                             [](const UChar*, int32_t) {});
}

bool appendTextFile(const std::string& path, const char* codepage,
                    icu::UnicodeString& text, uint32_t& count) {
  return readCountedTextFile(path, codepage, count,
                             [&text](const UChar* units, int32_t length) {
                               text.append(units, length);
                             });
}

uint64_t fileSize(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return 0;
  return static_cast<uint64_t>(st.st_size);
}

uint32_t readLicenseFile(const std::string& path, UChar* buffer,
                         uint32_t capacity) {
  icu::LocalUFILEPointer file = openTextInput(path, "UTF-16");
  if (file.isNull()) {
    debugLine("Unable to open license file ", path);
    return 0;
  }
  uint32_t delivered = 0;
  errno = 0;
  if (!readUnits(file.getAlias(), [&](const UChar* units, int32_t count, bool) {
        for (int32_t i = 0; i < count; ++i, ++delivered) {
          if (delivered < capacity)
            buffer[delivered] = units[i];
        }
        return true;
      })) {
    debugLine("Unable to read license file ", path, ", errno = ", errno);
    return 0;
  }
  return delivered;
}
