#include "break_failure.h"

#include <cerrno>
#include <cstring>

BreakFailure::BreakFailure(Kind kind, UErrorCode status)
    : failureKind(kind), status(status) {
  // ICU's own shortage of memory is the system's.
  if (kind == Kind::noIterator && status == U_MEMORY_ALLOCATION_ERROR)
    failureKind = Kind::noMemory;
}

std::string BreakFailure::reason() const {
  switch (failureKind) {
    case Kind::none:
      return "";
    case Kind::noMemory:
      return strerror(ENOMEM);
    case Kind::emptyText:
      return "the text is empty";
    case Kind::noIterator:
      return std::string("ICU has no line iterator for it (") +
             u_errorName(status) + ")";
  }
  return "";
}
