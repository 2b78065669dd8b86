// Small file operations of ruvo: presence, directories, and text files in a
// codepage read and written through ICU's file streams.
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

#include "input_state.h"

/// What a reader finds at `path` (links followed): a regular file it could
/// open, nothing to read, or a failure. A FIFO, a device or a directory is
/// no text file, and asking never waits for a writer.
InputState inputStateOf(const std::string& path);

/// True when `path` is a regular file (links followed) that can be opened
/// for reading.
bool fileExists(const std::string& path);

/// True when `path` names a FIFO (links followed). Its open would wait for
/// the other end, so no text or status file is read from or written to one.
bool isFifo(const std::string& path);

/// Opens the regular file `path` for reading in `codepage` (null: ICU's
/// default); null when it cannot be opened or is not a regular file.
icu::LocalUFILEPointer openTextInput(const std::string& path,
                                     const char* codepage);

/// A stream in `codepage` (null: ICU's default) over the open descriptor
/// `fd` with the C `mode` ("r", "w"); it owns the descriptor from here on,
/// also when it could not be made (null then).
icu::LocalUFILEPointer adoptTextFile(int fd, const char* mode,
                                     const char* codepage);

/// Opens `path` like openTextInput and tells, through `state`, an input
/// that is simply not there from one that failed to open (no descriptors
/// left, an I/O error): only the first may be left out.
icu::LocalUFILEPointer openOptionalTextInput(const std::string& path,
                                             const char* codepage,
                                             InputState& state);

/// True when the directory exists afterwards (made with mode 0755, its
/// entry synced into the parent directory) or an entry of that name
/// already existed.
bool makeDirectory(const std::string& path);

/// Makes every component of `path`; true when each was made or existed.
bool makeDirectories(const std::string& path);

/// Copies a text file unit by unit from one codepage into another; a null
/// codepage means ICU's default. True when every unit was written.
bool convertTextFile(const char* inputPath, const char* inputCodepage,
                     const char* outputPath, const char* outputCodepage);

/// Counts the UTF-16 code units of a file in `codepage`; `count` is set only
/// on success. A read that fails is a failure, never the end of the file.
bool countCharacters(const std::string& path, const std::string& codepage,
                     uint32_t& count);

/// Appends the units of the text file `path` in `codepage` to `text`, up to
/// its end or a U+FFFF, and sets `count` to their number; false (after the
/// diagnostic; `text` may then hold part of the file) when the file cannot
/// be opened or a read fails.
bool appendTextFile(const std::string& path, const char* codepage,
                    icu::UnicodeString& text, uint32_t& count);

/// The size in bytes of the regular file `path`; 0 when it has none.
uint64_t fileSize(const std::string& path);

/// Reads a UTF-16 licence file into `buffer`, storing at most `capacity`
/// units; returns the number of units the file delivered (0 when it cannot
/// be opened or a read fails). The buffer is not terminated.
uint32_t readLicenseFile(const std::string& path, UChar* buffer,
                         uint32_t capacity);

/// Takes converted bytes; false stops the conversion.
using ByteSink = std::function<bool(const char* bytes, size_t size)>;

/// Converts the units of `input`, up to its end or a U+FFFF (which ends a
/// unit-by-unit read too), into the codepage of `converter` and hands the
/// bytes to `sink` in blocks. A character the codepage lacks and a lone
/// surrogate become the converter's substitute. True when the input was
/// read to its end and every byte was taken (readFailed tells a failed read
/// from a refusing sink); the converter is reset afterwards either way.
bool convertUnits(UFILE* input, UConverter* converter, const ByteSink& sink);

/// True when a read of `file` failed: an I/O error, not the end of the file.
bool readFailed(UFILE* file);

/// The name of `converter`'s codepage as ICU reports it ("" when unknown).
const char* codepageOf(UConverter* converter);

/// The codepage of an open stream as ICU names it ("" when unknown).
const char* codepageOf(UFILE* file);

/// Traces the codepage `input` (at `inputPath`) is read in and the one
/// `converter` writes `outputPath` in, while diagnostics are on.
void traceConversion(const std::string& inputPath, UFILE* input,
                     const std::string& outputPath, UConverter* converter);

/// Flushes and closes `file`; true when everything written reached the
/// file system (a full disk shows up here, not at the write).
bool closeTextFile(icu::LocalUFILEPointer& file);

#endif  // RUVO_LICENSE_CODEPAGE_FILE_H_
