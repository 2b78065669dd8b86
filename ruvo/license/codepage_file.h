// Text files in a codepage, read and written through ICU's file streams and
// converters: the conversion of a text file into another codepage, the
// counting and reading of a UTF-16 licence file.
#ifndef RUVO_LICENSE_CODEPAGE_FILE_H_
#define RUVO_LICENSE_CODEPAGE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <unicode/ucnv.h>
#include <unicode/umachine.h>
#include <unicode/unistr.h>
#include <unicode/ustdio.h>

#include "file_descriptor.h"
#include "file_result.h"

/// Opens the regular file `path` for reading in `codepage` (null: ICU's
/// default) into `file`; fails as absence when nothing readable is there.
FileResult openTextInput(const std::string& path, const char* codepage,
                         icu::LocalUFILEPointer& file);

/// A stream in `codepage` (null: ICU's default) over the open descriptor
/// `fd` with the C `mode` ("r", "w"); it owns the descriptor from here on,
/// also when it could not be made (null then).
icu::LocalUFILEPointer adoptTextFile(FileDescriptor fd, const char* mode,
                                     const char* codepage);

/// Copies a text file unit by unit from one codepage into another; a null
/// codepage means ICU's default. True when every unit was written.
bool convertTextFile(const char* inputPath, const char* inputCodepage,
                     const char* outputPath, const char* outputCodepage);

/// Counts the UTF-16 code units of a file in `codepage`; `count` is set only
/// on success. A read that fails is a failure, never the end of the file.
bool countCharacters(const std::string& path, const std::string& codepage,
                     uint32_t& count);

/// Appends the units of the text file `path` in `codepage` to `text`, up to
/// its end or a U+FFFF, and sets `count` to their number; fails (after the
/// diagnostic; `text` may then hold part of the file) when the file cannot
/// be opened or a read fails.
FileResult appendTextFile(const std::string& path, const char* codepage,
                          icu::UnicodeString& text, uint32_t& count);

/// Reads a UTF-16 licence file into `buffer`, storing at most `capacity`
/// units; returns the number of units the file delivered (0 when it cannot
/// be opened or a read fails). The buffer is not terminated.
uint32_t readLicenseFile(const std::string& path, UChar* buffer,
                         uint32_t capacity);

/// Takes converted bytes; a failure stops the conversion.
using ByteSink = std::function<FileResult(const char* bytes, size_t size)>;

/// Converts the units of `input` (read from `inputPath`), up to its end or
/// a U+FFFF (which ends a unit-by-unit read too), into the codepage of
/// `converter` and hands the bytes to `sink` in blocks. A character the
/// codepage lacks and a lone surrogate become the converter's substitute.
/// Fails with the failed read of the input or the sink's failure; the
/// converter is reset afterwards either way.
FileResult convertUnits(UFILE* input, const std::string& inputPath,
                        UConverter* converter, const ByteSink& sink);

/// The name of `converter`'s codepage as ICU reports it ("" when unknown).
const char* codepageOf(UConverter* converter);

/// The codepage of an open stream as ICU names it ("" when unknown).
const char* codepageOf(UFILE* file);

/// Flushes and closes `file`; true when everything written reached the
/// file system (a full disk shows up here, not at the write).
bool closeTextFile(icu::LocalUFILEPointer& file);

#endif  // RUVO_LICENSE_CODEPAGE_FILE_H_
