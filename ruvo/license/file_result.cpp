#include "file_result.h"

#include <errno.h>

#include <cstring>

bool isAbsenceError(int error) {
  switch (error) {
    case ENOENT:   // no entry, or a link that leads nowhere
    case ENOTDIR:  // a component of the path is no directory
    case EACCES:   // no permission to read it or to reach it
    case EPERM:
    case ELOOP:  // a looping link, or a link where none is followed
    case ENXIO:  // a socket, or a device without its driver
    case ENODEV:
      return true;
    default:
      return false;
  }
}

FileResult::FileResult(const char* action, const std::string& path, int error)
    : action_(action), path_(path), error_(error != 0 ? error : EIO) {}

FileResult FileResult::openFailed(const std::string& path, int error) {
  FileResult result("open", path, error);
  result.absent_ = isAbsenceError(result.error_);
  return result;
}

FileResult FileResult::notRegularFile(const std::string& path) {
  FileResult result("open", path, EIO);
  result.error_ = 0;
  result.absent_ = true;
  return result;
}

std::string FileResult::reason() const {
  if (ok())
    return "";
  return error_ != 0 ? std::strerror(error_) : "not a regular file";
}

std::string FileResult::describe() const {
  if (absent_)
    return path_ + " is missing: " + reason();
  return std::string("cannot ") + action() + " " + path_ + ": " + reason();
}
