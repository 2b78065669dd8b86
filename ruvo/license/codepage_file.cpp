#include "codepage_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>

#include <unicode/utf16.h>

#include "diagnostics.h"
#include "options.h"

namespace {

const mode_t directoryMode = 0755;

}  // namespace

const char* codepageOf(UFILE* file) {
  const char* name = u_fgetcodepage(file);
  return name ? name : "";
}

namespace {

// The descriptor of `path` opened for reading, or -1 when it cannot be
// opened or is not a regular file. Opened without blocking, since the open
// of a FIFO would otherwise wait for a writer, possibly for ever; for a
// regular file the flag changes nothing.
int openRegularFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool isFifo(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool fileExists(const std::string& path) {
  int fd = openRegularFile(path);
  if (fd < 0)
    return false;
  close(fd);
  return true;
}

icu::LocalUFILEPointer openTextInput(const std::string& path,
                                     const char* codepage) {
  int fd = openRegularFile(path);
  if (fd < 0)
    return icu::LocalUFILEPointer();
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

bool makeDirectory(const std::string& path) {
  if (ruvoOptions[0])
    debugOut() << debugPrefix() << "Calling mkdir(" << path << ", "
               << directoryMode << ");" << std::endl;
  int rc = mkdir(path.c_str(), directoryMode);
  if (rc == 0)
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
  icu::LocalUFILEPointer output(
      isFifo(outputPath) ? nullptr
                         : u_fopen(outputPath, "w", nullptr, outputCodepage));
  if (output.isNull()) {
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
               << " is in codepage " << codepageOf(output.getAlias())
               << std::endl;
  }
  bool written = copyTextUnits(input.getAlias(), output.getAlias());
  input.adoptInstead(nullptr);
  if (!closeTextFile(output))
    written = false;
  if (!written && ruvoOptions[0])
    debugOut() << debugPrefix() << "Problems writing to " << outputPath
               << std::endl;
  return written;
}

bool copyTextUnits(UFILE* input, UFILE* output) {
  // ICU's stream reports a unit written only when the converter produced
  // bytes for it, which it cannot do for a lead surrogate alone: a pair
  // written unit by unit would fail at its first half. So a pair goes out
  // as one character, and a lead surrogate without its trail as the
  // substitute the converter would give it.
  const UChar32 substitute = 0xFFFD;
  UChar unit = u_fgetc(input);
  while (unit != U_EOF) {
    UChar32 character = unit;
    UChar following = u_fgetc(input);
    if (U16_IS_LEAD(unit)) {
      if (following != U_EOF && U16_IS_TRAIL(following)) {
        character = U16_GET_SUPPLEMENTARY(unit, following);
        following = u_fgetc(input);
      } else {
        character = substitute;
      }
    }
    if (u_fputc(character, output) == U_EOF)
      return false;
    unit = following;
  }
  return true;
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
