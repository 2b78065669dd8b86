// Text written to a byte stream in ICU's default codepage, the codepage of
// the terminal and of the files the target system reads.
#ifndef RUVO_LICENSE_CODEPAGE_STREAM_H_
#define RUVO_LICENSE_CODEPAGE_STREAM_H_

#include <ostream>

#include <unicode/unistr.h>

/// Writes `text` to `out` converted into ICU's default codepage, each call a
/// conversion of its own: a character the codepage lacks and a lone
/// surrogate inside the text become the converter's substitute, and a lead
/// surrogate that ends the text is left out, as ICU's stream output of a
/// UnicodeString has them.
void writeInDefaultCodepage(std::ostream& out, const icu::UnicodeString& text);

#endif  // RUVO_LICENSE_CODEPAGE_STREAM_H_
