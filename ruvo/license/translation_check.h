// The comparison of a translated licence text with the English one: the
// two checks that find a dropped paragraph and a changed period or price,
// its count of paragraphs and, paragraph by paragraph, its numbers.
#ifndef RUVO_LICENSE_TRANSLATION_CHECK_H_
#define RUVO_LICENSE_TRANSLATION_CHECK_H_

#include <cstdint>
#include <string>
#include <vector>

#include <unicode/unistr.h>

#include "license_file_check.h"

/// The numbers in the units from `start` to `end` of `text`, in order, in
/// ASCII digits: groups of digits joined by a point, a comma or a narrow
/// space are one number, joined by "." ("1,000" and "1.000" are "1.000",
/// "2,5" is "2.5"); a percent sign right before or after it, or one blank
/// apart, is kept behind it ("50 %", "%50" and "50％" are "50%").
std::vector<std::string> numbersIn(const icu::UnicodeString& text,
                                   int32_t start, int32_t end);

/// The differences of `translation` from `english`, the text of the file
/// `englishName` ("LA_en"): another count of paragraphs (with where the
/// paragraphs part), and the paragraphs whose numbers differ from their
/// English counterparts', compared as multisets since word order moves
/// numbers about. Every finding is a difference.
std::vector<LicenseFinding> compareWithEnglish(
    const icu::UnicodeString& english, const std::string& englishName,
    const icu::UnicodeString& translation);

#endif  // RUVO_LICENSE_TRANSLATION_CHECK_H_
