#include "codepage_stream.h"

#include <unicode/ucnv.h>

void writeInDefaultCodepage(std::ostream& out, const icu::UnicodeString& text) {
  if (text.length() == 0)
    return;
  UErrorCode status = U_ZERO_ERROR;
  icu::LocalUConverterPointer converter(ucnv_open(nullptr, &status));
  if (U_FAILURE(status))
    return;
  const UChar* source = text.getBuffer();
  const UChar* const limit = source + text.length();
  // Never flushed: what is left in the converter at the end, a lead
  // surrogate without its trail, goes with it.
  char bytes[1024];
  do {
    status = U_ZERO_ERROR;
    char* target = bytes;
    ucnv_fromUnicode(converter.getAlias(), &target, bytes + sizeof bytes,
                     &source, limit, nullptr, false, &status);
    if (target > bytes)
      out.write(bytes, target - bytes);
  } while (status == U_BUFFER_OVERFLOW_ERROR);
}
