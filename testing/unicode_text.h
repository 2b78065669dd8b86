// ICU strings in the terms of a test's expectations, which are written in
// UTF-8.
#ifndef TESTING_UNICODE_TEXT_H_
#define TESTING_UNICODE_TEXT_H_

#include <string>

#include <unicode/unistr.h>

namespace testing_support {

/// `text` in UTF-8.
inline std::string utf8(const icu::UnicodeString& text) {
  std::string bytes;
  text.toUTF8String(bytes);
  return bytes;
}

}  // namespace testing_support

#endif  // TESTING_UNICODE_TEXT_H_
