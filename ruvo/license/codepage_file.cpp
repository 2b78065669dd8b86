#include "codepage_file.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "diagnostics.h"
#include "file_system.h"
#include "option_state.h"

namespace {

// True when a read of `file` failed: an I/O error, not the end of the file.
bool readFailed(UFILE* file) {
  FILE* stream = u_fgetfile(file);
  return stream && ferror(stream);
}

// Traces the codepage `input` (at `inputPath`) is read in and the one
// `converter` writes `outputPath` in, while diagnostics are on.
void traceConversion(const std::string& inputPath, UFILE* input,
                     const std::string& outputPath, UConverter* converter) {
  debugLine("input file ", inputPath, " is in codepage ", codepageOf(input));
  debugLine("output file ", outputPath, " is in codepage ",
            codepageOf(converter));
}

}  // namespace

const char* codepageOf(UFILE* file) {
  const char* name = u_fgetcodepage(file);
  return name ? name : "";
}

icu::LocalUFILEPointer adoptTextFile(FileDescriptor fd, const char* mode,
                                     const char* codepage) {
  FILE* stream = fdopen(fd.get(), mode);
  if (!stream)
    return icu::LocalUFILEPointer();
  fd.release();
  icu::LocalUFILEPointer file(u_fadopt(stream, nullptr, codepage));
  if (file.isNull())
    fclose(stream);
  return file;
}

FileResult openTextInput(const std::string& path, const char* codepage,
                         icu::LocalUFILEPointer& file) {
  FileDescriptor fd;
  if (FileResult opened = openRegularFile(path, fd); !opened)
    return opened;
  file = adoptTextFile(std::move(fd), "r", codepage);
  if (file.isNull())
    return FileResult("open", path, errno ? errno : ENOMEM);
  return FileResult();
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
  icu::LocalUFILEPointer input;
  if (!openTextInput(inputPath, inputCodepage, input)) {
    debugLine("Unable to open input file ", inputPath, " in codepage ",
              (inputCodepage ? inputCodepage : ""));
    return false;
  }
  traceConversion(inputPath, input.getAlias(), outputPath,
                  converter.getAlias());
  FILE* stream = output.get();
  FileResult converted =
      convertUnits(input.getAlias(), inputPath, converter.getAlias(),
                   [stream, outputPath](const char* bytes, size_t size) {
                     if (fwrite(bytes, 1, size, stream) != size)
                       return FileResult("write", outputPath, errno);
                     return FileResult();
                   });
  bool readError = readFailed(input.getAlias());
  bool written = converted.ok();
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

// Hands the units of `input` (read from `path`) to `consume` block by
// block, up to the end of the file or a U+FFFF: read unit by unit, that
// unit is the end-of-file mark, so it ends the text in every reader alike.
// ICU's stream delivers fewer units than asked for both at the end and
// after a failed read, so the C stream beneath it tells the two apart.
// Fails with the failed read or with what `consume` returned.
template <typename Consume>
FileResult readUnits(UFILE* input, const std::string& path, Consume consume) {
  UChar units[blockUnits];
  for (;;) {
    errno = 0;
    int32_t count = u_file_read(units, blockUnits, input);
    for (int32_t i = 0; i < count; ++i) {
      if (units[i] == U_EOF) {
        count = i;
        break;
      }
    }
    bool ended = count < blockUnits;
    if (ended && readFailed(input))
      return FileResult("read", path, errno);
    if (FileResult consumed = consume(units, count, ended); !consumed)
      return consumed;
    if (ended)
      return FileResult();
  }
}

}  // namespace

const char* codepageOf(UConverter* converter) {
  UErrorCode status = U_ZERO_ERROR;
  const char* name = ucnv_getName(converter, &status);
  return U_SUCCESS(status) && name ? name : "";
}

FileResult convertUnits(UFILE* input, const std::string& inputPath,
                        UConverter* converter, const ByteSink& sink) {
  // The converter carries a lead surrogate over from one block to the
  // next, so a pair split by a block boundary is still one character.
  char bytes[4 * blockUnits];
  FileResult result = readUnits(
      input, inputPath, [&](const UChar* units, int32_t count, bool ended) {
        const UChar* source = units;
        const UChar* sourceLimit = units + count;
        UErrorCode status = U_BUFFER_OVERFLOW_ERROR;
        while (status == U_BUFFER_OVERFLOW_ERROR) {
          status = U_ZERO_ERROR;
          char* target = bytes;
          ucnv_fromUnicode(converter, &target, bytes + sizeof bytes, &source,
                           sourceLimit, nullptr, ended, &status);
          if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
            return FileResult("convert", inputPath, EILSEQ);
          if (target > bytes) {
            FileResult taken = sink(bytes, static_cast<size_t>(target - bytes));
            if (!taken)
              return taken;
          }
        }
        return FileResult();
      });
  ucnv_reset(converter);
  return result;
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
FileResult readCountedTextFile(const std::string& path, const char* codepage,
                               uint32_t& count, Consume consume) {
  icu::LocalUFILEPointer file;
  if (FileResult opened = openTextInput(path, codepage, file); !opened) {
    debugLine("Unable to open file ", path);
    return opened;
  }
  uint32_t counted = 0;
  FileResult read = readUnits(file.getAlias(), path,
                              [&](const UChar* units, int32_t length, bool) {
                                consume(units, length);
                                counted += static_cast<uint32_t>(length);
                                return FileResult();
                              });
  if (!read) {
    debugLine("Unable to read file ", path, ", errno = ", read.error());
    return read;
  }
  debugLine("Number of characters in ", path, " is ", counted);
  count = counted;
  return FileResult();
}

}  // namespace

bool countCharacters(const std::string& path, const std::string& codepage,
                     uint32_t& count) {
  return readCountedTextFile(path, codepage.c_str(), count,
                             [](const UChar*, int32_t) {})
      .ok();
}

FileResult appendTextFile(const std::string& path, const char* codepage,
                          icu::UnicodeString& text, uint32_t& count) {
  return readCountedTextFile(path, codepage, count,
                             [&text](const UChar* units, int32_t length) {
                               text.append(units, length);
                             });
}

uint32_t readLicenseFile(const std::string& path, UChar* buffer,
                         uint32_t capacity) {
  icu::LocalUFILEPointer file;
  if (!openTextInput(path, "UTF-16", file)) {
    debugLine("Unable to open license file ", path);
    return 0;
  }
  uint32_t delivered = 0;
  FileResult read = readUnits(
      file.getAlias(), path, [&](const UChar* units, int32_t count, bool) {
        for (int32_t i = 0; i < count; ++i, ++delivered) {
          if (delivered < capacity)
            buffer[delivered] = units[i];
        }
        return FileResult();
      });
  if (!read) {
    debugLine("Unable to read license file ", path, ", errno = ", read.error());
    return 0;
  }
  return delivered;
}
