#include "caller_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

void CallerFile::Buffer::reset(FileDescriptor fd) { fd_ = std::move(fd); }

std::streamsize CallerFile::Buffer::xsputn(const char* data,
                                           std::streamsize size) {
  // A write that failed part-way counts as none: the stream fails either way.
  return fd_.writeAll(data, static_cast<size_t>(size)) == 0 ? size : 0;
}

CallerFile::Buffer::int_type CallerFile::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof()))
    return traits_type::not_eof(c);
  char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

CallerFile::CallerFile() : std::ostream(nullptr) {
  rdbuf(&buffer_);
  setstate(std::ios::badbit);
}

CallerFile::~CallerFile() = default;

bool CallerFile::open(const std::string& name) {
  close();
  setstate(std::ios::badbit);
  // Not truncated at the open: what stands there is looked at first. The
  // open does not wait for the reader of a FIFO.
  FileDescriptor fd(
      ::open(name.c_str(),
             O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
  if (!fd.valid())
    return false;
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      ftruncate(fd.get(), 0) != 0)
    return false;
  buffer_.reset(std::move(fd));
  clear();
  return true;
}

void CallerFile::close() {
  buffer_.reset(FileDescriptor());
  clear();
}
