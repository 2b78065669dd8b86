/*
 * Builds the outcomes of file operations and puts them into words. Every failure passes through
 * the one constructor, which sets the action that ok() looks at; the named makers then only adjust
 * the kind, error or owner. describe() chooses its sentence by kind first and by errno second.
 */
#include "file_result.h"

#include <errno.h>

#include <cstring>

const char* const createDirectoryAction = "create the directory";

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
  // Tests the stored error, not the argument: a 0 has become EIO by now and so counts as a
  // failure, not as absence.
  if (isAbsenceError(result.error_))
    result.kind_ = Kind::absence;
  return result;
}

FileResult FileResult::directoryOpenFailed(const std::string& path, int error) {
  FileResult result = openFailed(path, error);
  // openFailed has already marked ENOTDIR as absence, so this must come after it to win.
  if (result.error_ == ENOTDIR)
    result.kind_ = Kind::notDirectory;
  return result;
}

FileResult FileResult::notRegularFile(const std::string& path) {
  FileResult result("open", path, EIO);
  // Cleared afterwards because the constructor would turn a 0 into EIO; reason() and describe()
  // read 0 as "not a regular file".
  result.error_ = 0;
  result.kind_ = Kind::absence;
  return result;
}

FileResult FileResult::untrustedLink(const std::string& path, uid_t owner) {
  FileResult result("follow", path, ELOOP);
  // ELOOP alone would count as absence; the kind set here keeps a refused link from passing for a
  // missing file.
  result.kind_ = Kind::untrustedLink;
  result.owner_ = owner;
  return result;
}

FileResult FileResult::foreignFile(const std::string& path, uid_t owner) {
  FileResult result("write", path, EACCES);
  result.kind_ = Kind::foreignFile;
  result.owner_ = owner;
  return result;
}

bool FileResult::isCreationFailure() const {
  // Compares pointers, not text: only a result built with createDirectoryAction itself matches,
  // not one with an equal string.
  return action_ == createDirectoryAction;
}

std::string FileResult::reason() const {
  if (ok())
    return "";
  return error_ != 0 ? std::strerror(error_) : "not a regular file";
}

std::string FileResult::describe() const {
  switch (kind_) {
    case Kind::untrustedLink:
      return path_ + " is a link owned by uid " + std::to_string(owner_) +
             ", not followed";
    case Kind::foreignFile:
      return path_ + " belongs to uid " + std::to_string(owner_) +
             " in a directory everyone may write";
    case Kind::notDirectory:
      return path_ + " is not a directory";
    case Kind::absence:
      // Must come before reason() is used as a system error, since no errno stands behind it.
      if (error_ == 0)
        return path_ + " is not a regular file";
      if (error_ == EACCES || error_ == EPERM)
        return path_ + " cannot be read: " + reason();
      return path_ + " is missing: " + reason();
    case Kind::failure:
      break;
  }
  return std::string("cannot ") + action() + " " + path_ + ": " + reason();
}
