// Files that the caller of ruvo names for it to write: the debug file, the
// answer log and the size file.
#ifndef RUVO_BASE_CALLER_FILE_H_
#define RUVO_BASE_CALLER_FILE_H_

#include <ostream>
#include <streambuf>
#include <string>

#include "file_descriptor.h"

/// A file named by the caller, written unbuffered through a stream. Only a
/// regular file or a name where nothing stands is written: a link at the
/// name is never followed and a FIFO or device never opened for good, so a
/// name planted in a shared directory cannot send the writes elsewhere.
class CallerFile : public std::ostream {
 public:
  /// A stream that is not open; writes to it fail.
  CallerFile();
  /// Closes the file, if open.
  ~CallerFile() override;
  CallerFile(const CallerFile&) = delete;
  CallerFile& operator=(const CallerFile&) = delete;

  /// Opens `name` for writing from its start, truncated, created with mode
  /// 0666 under the umask when missing; closes the file open before. False
  /// (nothing truncated, the stream failed) when a link, a FIFO, a device
  /// or a directory stands there, or the open fails.
  bool open(const std::string& name);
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
