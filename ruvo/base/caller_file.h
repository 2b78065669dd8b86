// Files that the caller of ruvo names for it to write: the debug file, the
// answer log and the size file.
#ifndef RUVO_BASE_CALLER_FILE_H_
#define RUVO_BASE_CALLER_FILE_H_

#include <ostream>
#include <streambuf>
#include <string>

#include "file_descriptor.h"
#include "file_result.h"

/// Opens `path` for writing by the rule of trust into `fd`: a regular file
/// (emptied), a new one (mode 0666 under the umask), a character device
/// (/dev/null, /dev/stderr, a terminal, /dev/fd/N) or a FIFO with a
/// reader. A directory, a socket, a block device or a FIFO without a reader
/// cannot be opened; the kind is checked before the open, which never makes
/// a terminal the controlling one and never waits.
FileResult openForWriting(const std::string& path, FileDescriptor& fd);

/// A file named by the caller, written unbuffered through a stream, opened
/// by openForWriting. A link or a file that the rule of trust refuses is
/// said in one line on standard error and left as it is.
class CallerFile : public std::ostream {
 public:
  /// A stream that is not open; writes to it fail.
  CallerFile();
  /// Closes the file, if open.
  ~CallerFile() override;
  CallerFile(const CallerFile&) = delete;
  CallerFile& operator=(const CallerFile&) = delete;

  /// Opens `name`, closing the file open before; on failure the stream is
  /// failed and nothing was written or truncated.
  FileResult open(const std::string& name);
  /// True while a file is open.
  bool is_open() const { return buffer_.fd() >= 0; }
  /// Closes the file and clears the stream's state.
  void close();

 private:
  /// Hands every character straight to the descriptor.
  class Buffer : public std::streambuf {
   public:
    /// The descriptor written to, -1 when none.
    int fd() const { return fd_.get(); }
    /// Takes `fd` (none held: writes fail), closing the one held before.
    void reset(FileDescriptor fd);

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;

   private:
    FileDescriptor fd_;
  };

  Buffer buffer_;
};

#endif  // RUVO_BASE_CALLER_FILE_H_
