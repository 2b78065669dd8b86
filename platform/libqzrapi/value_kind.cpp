/*
 * Decides whether a value is well formed for its kind and words the kind for explanations.
 * valueFits hands the value to one helper per kind and accepts a string unseen; both switches have
 * to cover every enumerator.
 */
#include "value_kind.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
}

bool isInteger(const std::string& value) {
  // Index of the first digit: 1 after a sign, else 0. For "-" it equals the size, so a lone sign
  // is refused like an empty value.
  size_t digits = 0;
  if (!value.empty() && (value[0] == '+' || value[0] == '-'))
    digits = 1;
  if (digits == value.size())
    return false;
  for (size_t i = digits; i < value.size(); ++i) {
    if (value[i] < '0' || value[i] > '9')
      return false;
  }
  // The digits alone say nothing about the range.
  errno = 0;
  // Called only for errno: 9223372036854775808, one past the maximum, sets ERANGE.
  std::strtoll(value.c_str(), nullptr, 10);
  return errno != ERANGE;
}

bool isBoolean(const std::string& value) {
  for (const char* word : {"true", "false", "yes", "no"}) {
    if (strcasecmp(value.c_str(), word) == 0)
      return true;
  }
  return false;
}

bool isNameList(const std::string& value) {
  bool sawName = false;
  for (char c : value) {
    if (isNameCharacter(c))
      sawName = true;
    else if (!isBlank(c))
      return false;
  }
  // Still false for an empty value or blanks alone.
  return sawName;
}

}  // namespace

bool valueFits(ValueKind kind, const std::string& value) {
  switch (kind) {
    case ValueKind::integer:
      return isInteger(value);
    case ValueKind::boolean:
      return isBoolean(value);
    case ValueKind::nameList:
      return isNameList(value);
    case ValueKind::string:
      return true;
  }
  return false;
}

const char* describeKind(ValueKind kind) {
  switch (kind) {
    case ValueKind::integer:
      return "an integer";
    case ValueKind::boolean:
      return "a boolean";
    case ValueKind::nameList:
      return "a list of names";
    case ValueKind::string:
      return "a string";
  }
  return "a value";
}
