// The kinds of value a keyword of the configuration or administration file
// takes, and the test of a value against its kind.
#ifndef PLATFORM_LIBQZRAPI_VALUE_KIND_H_
#define PLATFORM_LIBQZRAPI_VALUE_KIND_H_

#include <string>

/// What a keyword's value must look like.
enum class ValueKind {
  /// A decimal number with an optional sign that fits in 64 bits.
  integer,
  /// "true", "false", "yes" or "no" in any case.
  boolean,
  /// One or more names (letters, digits, "_", "-", ".") separated by blanks.
  nameList,
  /// Any text, also an empty one.
  string,
};

/// True when `value` is well formed for `kind`.
bool valueFits(ValueKind kind, const std::string& value);

/// The kind as explanations name it ("an integer", "a boolean", ...).
const char* describeKind(ValueKind kind);

#endif  // PLATFORM_LIBQZRAPI_VALUE_KIND_H_
