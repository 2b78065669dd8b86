#include "leading_number.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

bool readLeadingNumber(const char* text, int& number) {
  // strtol instead of atoi: atoi's overflow is undefined and in practice
  // wraps, so 4294967297 would read as 1 and accept the licence.
  char* end = nullptr;
  errno = 0;
  long value = strtol(text, &end, 10);
  if (end == text)
    return false;
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
    return false;
  number = static_cast<int>(value);
  return true;
}
