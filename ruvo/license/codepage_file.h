// Text files in a codepage, read and written through ICU's converters on
// descriptors of our own: the conversion of a text file into another
// codepage, the counting and reading of a UTF-16 licence file, and text
// written into a file in a codepage.
#ifndef RUVO_LICENSE_CODEPAGE_FILE_H_
#define RUVO_LICENSE_CODEPAGE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <unicode/ucnv.h>
#include <unicode/umachine.h>
#include <unicode/unistr.h>

#include "file_descriptor.h"
#include "file_result.h"

/// A text file in a codepage open for reading: its descriptor and the
/// converter that turns its bytes into UTF-16 code units. The text ends at
/// the end of the file or at its first U+FFFF, the unit that marked the end
/// of a file for ICU's file streams.
class TextInput {
 public:
  /// Opens the regular file `path` in `codepage` (null: ICU's default);
  /// fails as absence when nothing readable is there.
  FileResult open(const std::string& path, const char* codepage);

  /// Converts the next units of the text into `units`, at most `capacity`
  /// of them, and sets `count` to their number: fewer than asked for only
  /// at the end of the text, 0 once it is reached. A read that fails is a
  /// failure, never the end of the text.
  FileResult read(UChar* units, int32_t capacity, int32_t& count);

  /// The path the file was opened by.
  const std::string& path() const { return path_; }
  /// The name of its codepage as ICU's converter reports it ("" when
  /// unknown).
  const char* codepage() const;

 private:
  FileDescriptor fd_;
  icu::LocalUConverterPointer converter_;
  std::string path_;
  std::unique_ptr<char[]> bytes_;
  const char* next_ = nullptr;
  const char* limit_ = nullptr;
  bool atEndOfFile_ = false;
  bool ended_ = false;
};

/// Text written into a file in a codepage through a converter and a buffer
/// of its own. The converter keeps its state from one write to the next;
/// `close` ends the conversion.
class TextOutput {
 public:
  /// Writes into the open descriptor `fd` (of the file at `path`, for
  /// messages) in `codepage` (null: ICU's default); fails when ICU has no
  /// converter for it. The descriptor is owned from here on either way.
  FileResult open(FileDescriptor fd, const std::string& path,
                  const char* codepage);

  /// Converts the units of `text` up to its first U+0000 and writes them;
  /// the number of units taken. A failed write is kept for `close`, and
  /// nothing more is written after it.
  int32_t write(const icu::UnicodeString& text);

  /// Ends the conversion, writes what is left and closes the file; the
  /// first failure of a write or of the close.
  FileResult close();

  /// The name of the codepage as ICU's converter reports it ("" when
  /// unknown).
  const char* codepage() const;

 private:
  /// Converts `count` units from `units` (none, with `flush`, to end the
  /// conversion) into the buffer, writing it out whenever it fills.
  void convert(const UChar* units, int32_t count, bool flush);
  /// Writes out the buffer; keeps the first failure.
  void writeBuffer();

  FileDescriptor fd_;
  icu::LocalUConverterPointer converter_;
  std::string path_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  FileResult failure_;
};

/// Copies a text file unit by unit from one codepage into another; a null
/// codepage means ICU's default. True when every unit was written.
bool convertTextFile(const char* inputPath, const char* inputCodepage,
                     const char* outputPath, const char* outputCodepage);

/// Counts the UTF-16 code units of a file in `codepage`; `count` is set only
/// on success. A read that fails is a failure, never the end of the file.
bool countCharacters(const std::string& path, const std::string& codepage,
                     uint32_t& count);

/// Appends the units of the text file `path` in `codepage` to `text`, up to
/// its end or a U+FFFF, and sets `count` to their number. With
/// `endedAtZero`, the text ends at its first U+0000, as a zero-terminated
/// string did: no unit from there on is appended, and `*endedAtZero` is
/// set; when it is set on entry, nothing is appended but the file is still
/// read and counted. Fails (after the diagnostic; `text` may then hold part
/// of the file) when the file cannot be opened or a read fails.
FileResult appendTextFile(const std::string& path, const char* codepage,
                          icu::UnicodeString& text, uint32_t& count,
                          bool* endedAtZero = nullptr);

/// Reads a UTF-16 licence file into `buffer`, storing at most `capacity`
/// units; returns the number of units the file delivered (0 when it cannot
/// be opened or a read fails). The buffer is not terminated.
uint32_t readLicenseFile(const std::string& path, UChar* buffer,
                         uint32_t capacity);

/// Takes converted bytes; a failure stops the conversion.
using ByteSink = std::function<FileResult(const char* bytes, size_t size)>;

/// Converts the units of `input` up to the end of its text into the
/// codepage of `converter` and hands the bytes to `sink` in blocks. A
/// character the codepage lacks and a lone surrogate become the converter's
/// substitute. Fails with the failed read of the input or the sink's
/// failure; the converter is reset afterwards either way.
FileResult convertUnits(TextInput& input, UConverter* converter,
                        const ByteSink& sink);

/// The name of `converter`'s codepage as ICU reports it ("" when unknown).
const char* codepageOf(UConverter* converter);

#endif  // RUVO_LICENSE_CODEPAGE_FILE_H_
