#include "codepage_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "diagnostics.h"
#include "file_system.h"
#include "option_state.h"

namespace {

// Bytes a read or a write takes at most. Each page of memory first
// written costs a fault, which is dearer than a read of a few pages more:
// a small buffer, filled again and again, takes a text of any size.
const size_t blockBytes = 16 * 1024;

// Units a reader takes at a time into a block of its own.
const int32_t blockUnits = 4 * 1024;

// Units converted at a time straight into a text: a block of them stays in
// the processor's cache until it is looked through for a U+0000.
const int32_t textBlockUnits = 16 * 1024;

// The end of a text for ICU's file streams, which delivered it as the end
// of the file.
const UChar endOfFileUnit = 0xFFFF;

// The first unit from `begin` below `end` that is `unit`, else `end`. Four
// units are compared at once as one 64-bit word: a unit equal to `unit` is
// a lane of zero bits in the word's exclusive or with `unit` in each lane.
const UChar* findUnit(const UChar* begin, const UChar* end, UChar unit) {
  const uint64_t lowBits = 0x0001000100010001;
  const uint64_t highBits = lowBits << 15;
  const uint64_t pattern = lowBits * unit;
  while (end - begin >= 4) {
    uint64_t word;
    memcpy(&word, begin, sizeof word);
    word ^= pattern;
    if ((word - lowBits) & ~word & highBits)
      break;
    begin += 4;
  }
  while (begin < end && *begin != unit)
    ++begin;
  return begin;
}

// ICU's converter for `codepage` (null: the default codepage) into
// `converter`; the errno value that tells why there is none, 0 on success.
int openConverter(const char* codepage,
                  icu::LocalUConverterPointer& converter) {
  UErrorCode status = U_ZERO_ERROR;
  converter.adoptInstead(ucnv_open(codepage, &status));
  if (U_SUCCESS(status) && converter.isValid())
    return 0;
  converter.adoptInstead(nullptr);
  return status == U_MEMORY_ALLOCATION_ERROR ? ENOMEM : EINVAL;
}

// Reads the text of `input` block by block into `consume` to its end.
template <typename Consume>
FileResult readUnits(TextInput& input, Consume consume) {
  UChar units[blockUnits];
  for (;;) {
    int32_t count = 0;
    if (FileResult read = input.read(units, blockUnits, count); !read)
      return read;
    consume(units, count);
    if (count < blockUnits)
      return FileResult();
  }
}

// Converts `count` units from `units` with `converter` into the codepage
// and hands the bytes to `sink`; `flush` ends the conversion. `path` names
// the input in a failure of the conversion.
FileResult convertBlock(UConverter* converter, const UChar* units,
                        int32_t count, bool flush, const std::string& path,
                        const ByteSink& sink) {
  // A block's units take at most four bytes each in any codepage but a few
  // stateful ones, which go round the loop more often.
  char bytes[4 * blockUnits];
  const UChar* source = units;
  UErrorCode status = U_BUFFER_OVERFLOW_ERROR;
  while (status == U_BUFFER_OVERFLOW_ERROR) {
    status = U_ZERO_ERROR;
    char* target = bytes;
    ucnv_fromUnicode(converter, &target, bytes + sizeof bytes, &source,
                     units + count, nullptr, flush, &status);
    if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
      return FileResult("convert", path, EILSEQ);
    if (target > bytes) {
      if (FileResult taken = sink(bytes, static_cast<size_t>(target - bytes));
          !taken)
        return taken;
    }
  }
  return FileResult();
}

}  // namespace

const char* codepageOf(UConverter* converter) {
  UErrorCode status = U_ZERO_ERROR;
  const char* name = converter ? ucnv_getName(converter, &status) : nullptr;
  return U_SUCCESS(status) && name ? name : "";
}

FileResult TextInput::open(const std::string& path, const char* codepage) {
  path_ = path;
  if (FileResult opened = openRegularFile(path, fd_); !opened)
    return opened;
  if (int error = openConverter(codepage, converter_))
    return FileResult("open", path, error);
  bytes_.reset(new (std::nothrow) char[blockBytes]);
  if (!bytes_)
    return FileResult("open", path, ENOMEM);
  return FileResult();
}

const char* TextInput::codepage() const {
  return codepageOf(converter_.getAlias());
}

FileResult TextInput::read(UChar* units, int32_t capacity, int32_t& count) {
  count = 0;
  if (!converter_.isValid())
    return FileResult("read", path_, EBADF);
  UChar* target = units;
  UChar* const targetLimit = units + capacity;
  while (!ended_ && target < targetLimit) {
    if (next_ == limit_ && !atEndOfFile_) {
      ssize_t got;
      do {
        got = ::read(fd_.get(), bytes_.get(), blockBytes);
      } while (got < 0 && errno == EINTR);
      if (got < 0)
        return FileResult("read", path_, errno);
      next_ = bytes_.get();
      limit_ = next_ + got;
      atEndOfFile_ = got == 0;
    }
    // Flushed at the end of the file, where a character cut short becomes
    // the converter's substitute.
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter_.getAlias(), &target, targetLimit, &next_, limit_,
                   nullptr, atEndOfFile_, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR)
      break;
    if (U_FAILURE(status))
      return FileResult("convert", path_, EILSEQ);
    if (atEndOfFile_)
      ended_ = true;
  }
  const UChar* end = findUnit(units, target, endOfFileUnit);
  if (end != target)
    ended_ = true;
  count = static_cast<int32_t>(end - units);
  return FileResult();
}

FileResult TextOutput::open(FileDescriptor fd, const std::string& path,
                            const char* codepage) {
  fd_ = std::move(fd);
  path_ = path;
  if (int error = openConverter(codepage, converter_))
    return FileResult("convert into", path, error);
  buffer_.reset(new (std::nothrow) char[blockBytes]);
  if (!buffer_)
    return FileResult("write", path, ENOMEM);
  return FileResult();
}

const char* TextOutput::codepage() const {
  return codepageOf(converter_.getAlias());
}

int32_t TextOutput::write(const icu::UnicodeString& text) {
  const UChar* units = text.getBuffer();
  if (units == nullptr)
    return 0;
  const int32_t count =
      static_cast<int32_t>(findUnit(units, units + text.length(), 0) - units);
  convert(units, count, false);
  return count;
}

void TextOutput::convert(const UChar* units, int32_t count, bool flush) {
  if (!converter_.isValid() || !buffer_)
    return;
  const UChar* source = units;
  for (;;) {
    char* target = buffer_.get() + used_;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(converter_.getAlias(), &target, buffer_.get() + blockBytes,
                     &source, units + count, nullptr, flush, &status);
    used_ = static_cast<size_t>(target - buffer_.get());
    if (status != U_BUFFER_OVERFLOW_ERROR) {
      if (U_FAILURE(status) && failure_.ok())
        failure_ = FileResult("convert into", path_, EILSEQ);
      return;
    }
    writeBuffer();
  }
}

void TextOutput::writeBuffer() {
  if (failure_.ok() && used_ > 0) {
    if (FileResult written = fd_.writeAll(buffer_.get(), used_, path_);
        !written)
      failure_ = written;
  }
  used_ = 0;
}

FileResult TextOutput::close() {
  convert(nullptr, 0, true);
  writeBuffer();
  if (FileResult closed = fd_.close(path_); !closed && failure_.ok())
    failure_ = FileResult("close", path_, closed.error());
  if (!converter_.isValid() && failure_.ok())
    failure_ = FileResult("convert into", path_, EINVAL);
  return failure_;
}

FileResult convertUnits(TextInput& input, UConverter* converter,
                        const ByteSink& sink) {
  // The converter carries a lead surrogate over from one block to the
  // next, so a pair split by a block boundary is still one character.
  UChar units[blockUnits];
  FileResult result;
  for (;;) {
    int32_t count = 0;
    result = input.read(units, blockUnits, count);
    if (!result)
      break;
    const bool ended = count < blockUnits;
    result = convertBlock(converter, units, count, ended, input.path(), sink);
    if (!result || ended)
      break;
  }
  ucnv_reset(converter);
  return result;
}

bool convertTextFile(const char* inputPath, const char* inputCodepage,
                     const char* outputPath, const char* outputCodepage) {
  icu::LocalUConverterPointer converter;
  const bool converterOpened = openConverter(outputCodepage, converter) == 0;
  // A FIFO is no place for a text file, and opening one would wait.
  FileDescriptor output(
      !converterOpened || isFifo(outputPath)
          ? -1
          : ::open(outputPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!output.valid()) {
    debugLine("Unable to open output file ", outputPath, " in codepage ",
              (outputCodepage ? outputCodepage : ""));
    return false;
  }
  TextInput input;
  if (!input.open(inputPath, inputCodepage)) {
    debugLine("Unable to open input file ", inputPath, " in codepage ",
              (inputCodepage ? inputCodepage : ""));
    return false;
  }
  debugLine("input file ", inputPath, " is in codepage ", input.codepage());
  debugLine("output file ", outputPath, " is in codepage ",
            codepageOf(converter.getAlias()));
  bool writeFailed = false;
  FileResult converted = convertUnits(
      input, converter.getAlias(), [&](const char* bytes, size_t size) {
        FileResult written = output.writeAll(bytes, size, outputPath);
        writeFailed = !written;
        return written;
      });
  const bool readError = !converted && !writeFailed;
  bool written = converted.ok();
  if (!output.close(outputPath))
    written = false;
  if (readError)
    debugLine("Unable to read input file ", inputPath);
  else if (!written)
    debugLine("Problems writing to ", outputPath);
  return written;
}

namespace {

// Reads the text file `path` in `codepage` with `readAll`, which sets the
// number of units it read, and sets `count` to it; the open failure, the
// read failure and the count are traced the same way for every reader.
template <typename ReadAll>
FileResult readCountedTextFile(const std::string& path, const char* codepage,
                               uint32_t& count, ReadAll readAll) {
  TextInput input;
  if (FileResult opened = input.open(path, codepage); !opened) {
    debugLine("Unable to open file ", path);
    return opened;
  }
  uint32_t counted = 0;
  if (FileResult read = readAll(input, counted); !read) {
    debugLine("Unable to read file ", path, ", errno = ", read.error());
    return read;
  }
  debugLine("Number of characters in ", path, " is ", counted);
  count = counted;
  return FileResult();
}

// Converts the next units of `input` straight into the end of `text`: as
// many as `text` has room for (at most a block), after making room when it
// has none. `asked` receives how many were asked for, `count` how many the
// input delivered. With `endedAtZero`, only the units before a U+0000 stay
// in `text`, and `*endedAtZero` is set when there is one.
FileResult appendBlock(TextInput& input, icu::UnicodeString& text,
                       int32_t& asked, int32_t& count, bool* endedAtZero) {
  const int32_t length = text.length();
  int32_t capacity = text.getCapacity();
  if (capacity <= length) {
    // Only a file that grew since its room was made gets here: the room
    // doubles, so a text that keeps growing is copied a few times only.
    const int32_t room = std::max(textBlockUnits, length);
    if (length > std::numeric_limits<int32_t>::max() - room)
      return FileResult("read", input.path(), ENOMEM);
    capacity = length + room;
  }
  asked = std::min(capacity - length, textBlockUnits);
  UChar* buffer = text.getBuffer(capacity);
  if (buffer == nullptr)
    return FileResult("read", input.path(), ENOMEM);
  UChar* start = buffer + length;
  FileResult read = input.read(start, asked, count);
  const UChar* end = start + (read ? count : 0);
  if (endedAtZero) {
    const UChar* zero = findUnit(start, end, 0);
    *endedAtZero = zero != end;
    end = zero;
  }
  text.releaseBuffer(length + static_cast<int32_t>(end - start));
  return read;
}

}  // namespace

bool countCharacters(const std::string& path, const std::string& codepage,
                     uint32_t& count) {
  return readCountedTextFile(path, codepage.c_str(), count,
                             [](TextInput& input, uint32_t& counted) {
                               return readUnits(
                                   input, [&](const UChar*, int32_t length) {
                                     counted += static_cast<uint32_t>(length);
                                   });
                             })
      .ok();
}

FileResult appendTextFile(const std::string& path, const char* codepage,
                          icu::UnicodeString& text, uint32_t& count,
                          bool* endedAtZero) {
  return readCountedTextFile(
      path, codepage, count, [&](TextInput& input, uint32_t& counted) {
        // The text is converted a block at a time into its own buffer and
        // looked through for a U+0000 while the block is still in the cache;
        // what follows one is only counted.
        for (;;) {
          if (endedAtZero && *endedAtZero)
            return readUnits(input, [&](const UChar*, int32_t length) {
              counted += static_cast<uint32_t>(length);
            });
          int32_t asked = 0, delivered = 0;
          if (FileResult read =
                  appendBlock(input, text, asked, delivered, endedAtZero);
              !read)
            return read;
          counted += static_cast<uint32_t>(delivered);
          if (delivered < asked)
            return FileResult();
        }
      });
}

uint32_t readLicenseFile(const std::string& path, UChar* buffer,
                         uint32_t capacity) {
  TextInput input;
  if (!input.open(path, "UTF-16")) {
    debugLine("Unable to open license file ", path);
    return 0;
  }
  uint32_t delivered = 0;
  FileResult read = readUnits(input, [&](const UChar* units, int32_t count) {
    for (int32_t i = 0; i < count; ++i, ++delivered) {
      if (delivered < capacity)
        buffer[delivered] = units[i];
    }
  });
  if (!read) {
    debugLine("Unable to read license file ", path, ", errno = ", read.error());
    return 0;
  }
  return delivered;
}
