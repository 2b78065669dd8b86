#include "codepage_stream.h"

#include <unicode/ucnv.h>

namespace {

// ICU's converter for the default codepage, opened at the first use and
// kept, as ICU's own stream output keeps one: a screen is written as many
// short texts, and opening a converter for each costs more than converting
// it. Null when ICU has none.
UConverter* defaultCodepageConverter() {
  static icu::LocalUConverterPointer converter([] {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* opened = ucnv_open(nullptr, &status);
    if (U_FAILURE(status)) {
      ucnv_close(opened);
      return static_cast<UConverter*>(nullptr);
    }
    return opened;
  }());
  return converter.getAlias();
}

}  // namespace

void writeInDefaultCodepage(std::ostream& out, const icu::UnicodeString& text) {
  if (text.length() == 0)
    return;
  UConverter* converter = defaultCodepageConverter();
  if (converter == nullptr)
    return;
  const UChar* source = text.getBuffer();
  const UChar* const limit = source + text.length();
  // Never flushed: what is left in the converter at the end, a lead
  // surrogate without its trail, goes with the reset.
  char bytes[1024];
  UErrorCode status;
  do {
    status = U_ZERO_ERROR;
    char* target = bytes;
    ucnv_fromUnicode(converter, &target, bytes + sizeof bytes, &source, limit,
                     nullptr, false, &status);
    if (target > bytes)
      out.write(bytes, target - bytes);
  } while (status == U_BUFFER_OVERFLOW_ERROR);
  ucnv_reset(converter);
}
