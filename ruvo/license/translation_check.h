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
#include "text_paragraphs.h"

/// The numbers in the units from `start` to `end` of `text`, in order, in
/// ASCII digits: groups of digits joined by a point, a comma or a narrow
/// space are one number, joined by "." ("1,000" and "1.000" are "1.000",
/// "2,5" is "2.5"); a percent sign right before or after it, or one blank
/// apart, is kept behind it ("50 %", "%50" and "50％" are "50%").
std::vector<std::string> numbersIn(const icu::UnicodeString& text,
                                   int32_t start, int32_t end);

/// A paragraph of a text with its numbers.
struct NumberedParagraph {
  /// Where it stands.
  Paragraph paragraph;
  /// Its numbers in the order of the text.
  std::vector<std::string> numbers;
  /// The same, sorted, so that two paragraphs compare as multisets.
  std::vector<std::string> sorted;
};

/// The paragraphs of `text` with their numbers, taken apart once for every
/// comparison a text is in.
std::vector<NumberedParagraph> numberedParagraphsOf(
    const icu::UnicodeString& text);

/// The differences of `translation` from `english`, the paragraphs of the
/// file `englishName` ("LA_en"): another count of paragraphs (with where
/// the paragraphs part), and the paragraphs whose numbers differ from
/// their English counterparts', compared as multisets since word order
/// moves numbers about. Every finding is a difference.
std::vector<LicenseFinding> compareWithEnglish(
    const std::vector<NumberedParagraph>& english,
    const std::string& englishName,
    const std::vector<NumberedParagraph>& translation);

/// compareWithEnglish of the paragraphs of two texts.
std::vector<LicenseFinding> compareWithEnglish(
    const icu::UnicodeString& english, const std::string& englishName,
    const icu::UnicodeString& translation);

#endif  // RUVO_LICENSE_TRANSLATION_CHECK_H_
