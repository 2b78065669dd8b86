#include "translation_check.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace {

icu::UnicodeString fromUtf8(const std::string& text) {
  return icu::UnicodeString::fromUTF8(text);
}

std::string numbersOf(const std::string& text) {
  const icu::UnicodeString units = fromUtf8(text);
  std::string list;
  for (const std::string& number : numbersIn(units, 0, units.length()))
    list += (list.empty() ? "" : " ") + number;
  return list;
}

TEST(TranslationCheck, NumbersAreReadAsTheirLanguagesWriteThem) {
  struct Case {
    const char* text;
    const char* numbers;
  } cases[] = {
      {"no number", ""},
      {"within 30 days, section 2.1.", "30 2.1"},
      {"for 1,000 or 1.000 or 1\xE2\x80\xAF"
       "000 nodes",
       "1.000 1.000 1.000"},
      {"2,5 % or 2.5% or %2,5", "2.5% 2.5% 2.5%"},
      {"50\xC2\xA0% and 50\xEF\xBC\x85", "50% 50%"},
      // A point or comma without a digit behind it ends the number.
      {"up to 12. Then 3, 4 and 5", "12 3 4 5"},
      // Full-width and other digits are digits.
      {"\xEF\xBC\x93\xEF\xBC\x90\xE6\x97\xA5", "30"},
      {"1996\xE5\xB9\xB4"
       "12\xE6\x9C\x88"
       "20\xE6\x97\xA5",
       "1996 12 20"},
      {"\xD9\xA3\xD9\xA0", "30"},
      // Chinese numerals and spelled-out numbers are words.
      {"\xE4\xB8\x89\xE5\x8D\x81 days, thirty days", ""},
      {"UTF-16 and ISO-8859-1", "16 8859 1"},
      {"a % sign 7", "7"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.numbers, numbersOf(c.text)) << c.text;
}

TEST(TranslationCheck, EveryDecimalDigitOfUnicodeIsADigitAndNothingElseIs) {
  // Each decimal digit alone between blanks is one number; no other code
  // point begins one.
  icu::UnicodeString digits;
  icu::UnicodeString others;
  int32_t digitCount = 0;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (U_IS_SURROGATE(c))
      continue;
    if (u_charType(c) == U_DECIMAL_DIGIT_NUMBER) {
      digits.append(c).append(static_cast<UChar>(' '));
      ++digitCount;
    } else {
      others.append(c);
    }
  }
  ASSERT_GT(digitCount, 600);
  EXPECT_EQ(static_cast<size_t>(digitCount),
            numbersIn(digits, 0, digits.length()).size());
  EXPECT_TRUE(numbersIn(others, 0, others.length()).empty());
}

std::string differences(const std::string& english,
                        const std::string& translation) {
  std::string lines;
  for (const LicenseFinding& finding :
       compareWithEnglish(fromUtf8(english), "LA_en", fromUtf8(translation))) {
    EXPECT_EQ(FindingSeverity::difference, finding.severity) << finding.what;
    lines += (finding.where.empty() ? "" : finding.where + ": ") +
             finding.what + "\n";
  }
  return lines;
}

const char* const english =
    "LICENSE\n"
    "\n"
    "1. Terms\n"
    "\n"
    "1.1 You may return it within 30 days for a refund of 50 %.\n"
    "\n"
    "1.2 The license covers one\n"
    "Machine of up to 8 cores.\n"
    "\n"
    "2. Warranty\n"
    "\n"
    "Venroth warrants nothing.\n"
    "\n"
    "3. Law\n";

TEST(TranslationCheck, TranslationsThatKeepParagraphsAndNumbersPass) {
  EXPECT_EQ("", differences(english, english));
  // Other words, numbers moved about within their paragraph, other number
  // forms, other line breaks within a paragraph, Windows line ends.
  EXPECT_EQ("",
            differences(english,
                        "LIZENZ\r\n\r\n1. Bedingungen\n\n"
                        "1.1 Sie k\xC3\xB6nnen 50\xC2\xA0% zur\xC3\xBC"
                        "ckerhalten, binnen 30 Tagen.\n\n"
                        "1.2 Die Lizenz gilt f\xC3\xBCr eine Maschine mit "
                        "bis zu 8 Kernen.\n\n"
                        "2. Gew\xC3\xA4hrleistung\n\nKeine.\n\n3. Recht\n"));
}

TEST(TranslationCheck, AChangedNumberNamesBothParagraphsAndBothNumbers) {
  EXPECT_EQ(
      "paragraph 3, line 5: numbers differ from LA_en paragraph 3 (line 5): "
      "90 only here, 30 only in English\n",
      differences(english,
                  "LICENCE\n\n1. Termes\n\n"
                  "1.1 Remboursement de 50 % dans les 90 jours.\n\n"
                  "1.2 Une machine de 8 coeurs.\n\n2. Garantie\n\nRien.\n\n"
                  "3. Droit\n"));
  // A date written another way is a difference, not a fault: it is named
  // for a person to judge.
  EXPECT_EQ(
      "paragraph 1, line 1: numbers differ from LA_en paragraph 1 (line 1): "
      "12 only here\n",
      differences("Valid from December 20, 1996.\n",
                  "1996\xE5\xB9\xB4"
                  "12\xE6\x9C\x88"
                  "20\xE6\x97\xA5\n"));
}

TEST(TranslationCheck, ADroppedOrAddedParagraphIsFoundWhereTheTextsPart) {
  struct Case {
    const char* what;
    const char* translation;
    const char* differences;
  } cases[] = {
      {"a numbered paragraph dropped",
       "LIZENZ\n\n1. Bedingungen\n\n1.2 Eine Maschine, 8 Kerne.\n\n"
       "2. Haftung\n\nNichts.\n\n3. Recht\n",
       "6 paragraphs, where LA_en has 7: a paragraph may be missing, added, "
       "split or joined\n"
       "after paragraph 2, line 3: LA_en paragraph 3 (line 5) has no "
       "counterpart here; its numbers: 1.1, 30, 50%\n"},
      {"a paragraph without numbers dropped",
       "LIZENZ\n\n1. Bedingungen\n\n1.1 30 Tage, 50 %.\n\n"
       "1.2 Eine Maschine, 8 Kerne.\n\n2. Haftung\n\n3. Recht\n",
       "6 paragraphs, where LA_en has 7: a paragraph may be missing, added, "
       "split or joined\n"
       "after paragraph 5, line 9: LA_en paragraph 6 (line 12) has no "
       "counterpart here\n"},
      {"a paragraph added",
       "LIZENZ\n\n1. Bedingungen\n\n1.1 30 Tage, 50 %.\n\nZusatz: 7 Tage.\n\n"
       "1.2 Eine Maschine,\n8 Kerne.\n\n2. Haftung\n\nNichts.\n\n3. Recht\n",
       "8 paragraphs, where LA_en has 7: a paragraph may be missing, added, "
       "split or joined\n"
       "paragraph 4, line 7: no counterpart in LA_en; numbers only here: 7\n"},
      {"a paragraph split, one number changed",
       "LIZENZ\n\n1. Bedingungen\n\n1.1 30 Tage,\n\n60 %.\n\n"
       "1.2 Eine Maschine, 8 Kerne.\n\n2. Haftung\n\nNichts.\n\n3. Recht\n",
       "8 paragraphs, where LA_en has 7: a paragraph may be missing, added, "
       "split or joined\n"
       "paragraphs 3 to 4, lines 5 to 7: 2 paragraphs for 1 of LA_en "
       "paragraph 3 (line 5): 60% only here, 50% only in English\n"},
      {"everything dropped", "",
       "0 paragraphs, where LA_en has 7: a paragraph may be missing, "
       "added, split or joined\n"
       "at the start: LA_en paragraphs 1 to 7 (lines 1 to 14) have no "
       "counterpart here; its numbers: 1, 1.1, 30, 50%, 1.2, 8, 2, 3\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.differences, differences(english, c.translation)) << c.what;
  // Many numbers: the first, enough to find the place by.
  EXPECT_EQ(
      "1 paragraph, where LA_en has 2: a paragraph may be missing, added, "
      "split or joined\n"
      "paragraph 1, line 1: 1 paragraph for 2 of LA_en paragraphs 1 to 2 "
      "(lines 1 to 3): 10, 9, 8, 7, 6, 5, 4, 3 and 2 more only in English\n",
      differences("Intro.\n\n10 9 8 7 6 5 4 3 2 1\n", "Einleitung.\n"));
}

TEST(TranslationCheck, VeryLongTextsAreComparedAsAWholeWithoutPairing) {
  // Paragraphs enough to pass the limit of the pairing table.
  std::string many;
  for (int i = 0; i < 1500; ++i)
    many += "Clause " + std::to_string(i) + ".\n\n";
  const std::string fewer = many.substr(many.find("Clause 1."));
  EXPECT_EQ(
      "1499 paragraphs, where LA_en has 1500: a paragraph may be missing, "
      "added, split or joined\n"
      "paragraphs 1 to 1499, lines 1 to 2997: 1499 paragraphs for 1500 of "
      "LA_en paragraphs 1 to 1500 (lines 1 to 2999): 0 only in English\n",
      differences(many, fewer));
}

}  // namespace
