#include "codepage_file.h"

#include <errno.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <fstream>

#include "diagnostics.h"
#include "options.h"

namespace {

const mode_t directoryMode = 0755;

}  // namespace

const char* codepageOf(UFILE* file) {
  const char* name = u_fgetcodepage(file);
  return name ? name : "";
}

bool fileExists(const std::string& path) {
  std::ifstream file(path.c_str(), std::ios::in);
  return file.is_open();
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
      u_fopen(outputPath, "w", nullptr, outputCodepage));
  if (output.isNull()) {
    if (ruvoOptions[0])
      debugOut() << debugPrefix() << "Unable to open output file "
                 << outputPath << " in codepage "
                 << (outputCodepage ? outputCodepage : "") << std::endl;
    return false;
  }
  icu::LocalUFILEPointer input(u_fopen(inputPath, "r", nullptr, inputCodepage));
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
  bool written = true;
  for (UChar unit = u_fgetc(input.getAlias()); written && unit != U_EOF;
       unit = u_fgetc(input.getAlias()))
    written = u_fputc(unit, output.getAlias()) != U_EOF;
  input.adoptInstead(nullptr);
  if (!closeTextFile(output))
    written = false;
  if (!written && ruvoOptions[0])
    debugOut() << debugPrefix() << "Problems writing to " << outputPath
               << std::endl;
  return written;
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
  icu::LocalUFILEPointer file(
      u_fopen(path.c_str(), "r", nullptr, codepage.c_str()));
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
  icu::LocalUFILEPointer file(u_fopen(path.c_str(), "r", nullptr, "UTF-16"));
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
