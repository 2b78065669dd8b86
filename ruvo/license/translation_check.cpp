#include "translation_check.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "text_paragraphs.h"

namespace {

// False for a code point, or the unit that begins one, that is surely no
// decimal digit: no digit stands below U+0660 but the ASCII ones (Latin,
// Greek, Cyrillic), from U+1C5A to U+A61F (CJK, kana) or from U+ABFA to
// U+FF0F but for the surrogates (Hangul). So most units of a licence text
// need no look at their properties.
bool mayBeDigit(UChar32 c) {
  if (c < 0x80)
    return c >= '0' && c <= '9';
  return !(c < 0x660 || (c >= 0x1C5A && c < 0xA620) ||
           (c >= 0xABFA && c < 0xD800) || (c >= 0xE000 && c < 0xFF10));
}

bool isDigit(UChar32 c) {
  return mayBeDigit(c) && (c < 0x80 || u_charType(c) == U_DECIMAL_DIGIT_NUMBER);
}

// What joins the groups of one number: ".", ",", their full-width forms,
// the narrow and no-break spaces of French and Czech thousands.
bool isGroupJoiner(UChar32 c) {
  return c == '.' || c == ',' || c == 0xFF0E || c == 0xFF0C || c == 0x00A0 ||
         c == 0x202F || c == 0x2009;
}

bool isPercent(UChar32 c) { return c == '%' || c == 0xFF05 || c == 0x066A; }

bool isSpaceBeforePercent(UChar32 c) {
  return c == ' ' || c == 0x00A0 || c == 0x202F || c == 0x2009;
}

// The numbers of `a` that `b` lacks, with their repetitions, in the order
// of `a`.
std::vector<std::string> lacking(const std::vector<std::string>& a,
                                 const std::vector<std::string>& b) {
  std::map<std::string, int> inB;
  for (const std::string& number : b)
    ++inB[number];
  std::vector<std::string> only;
  for (const std::string& number : a) {
    if (inB[number] > 0)
      --inB[number];
    else
      only.push_back(number);
  }
  return only;
}

// The most numbers a line lists: enough to find a place by.
const size_t mostListedNumbers = 8;

// "30, 2.1, 50%", or the first of many and how many there are.
std::string listed(const std::vector<std::string>& numbers) {
  std::string list;
  for (size_t i = 0; i < numbers.size() && i < mostListedNumbers; ++i)
    list += (list.empty() ? "" : ", ") + numbers[i];
  if (numbers.size() > mostListedNumbers)
    list +=
        " and " + std::to_string(numbers.size() - mostListedNumbers) + " more";
  return list;
}

// "90 only here, 30 only in English"; empty when both hold the same.
std::string numberDifference(const std::vector<std::string>& english,
                             const std::vector<std::string>& here) {
  const std::vector<std::string> onlyHere = lacking(here, english);
  const std::vector<std::string> onlyEnglish = lacking(english, here);
  std::string difference;
  if (!onlyHere.empty())
    difference = listed(onlyHere) + " only here";
  if (!onlyEnglish.empty())
    difference += (difference.empty() ? "" : ", ") + listed(onlyEnglish) +
                  " only in English";
  return difference;
}

// All numbers of the paragraphs from `from` to `to`, in their order.
std::vector<std::string> numbersOf(const std::vector<NumberedParagraph>& text,
                                   size_t from, size_t to) {
  std::vector<std::string> numbers;
  for (size_t i = from; i < to; ++i)
    numbers.insert(numbers.end(), text[i].numbers.begin(),
                   text[i].numbers.end());
  return numbers;
}

// "paragraph 4 (line 12)" or "paragraphs 4 to 6 (lines 12 to 20)" of the
// paragraphs from `from` to `to`.
std::string paragraphRange(const std::vector<NumberedParagraph>& text,
                           size_t from, size_t to) {
  const int firstLine = text[from].paragraph.firstLine;
  if (to == from + 1)
    return "paragraph " + std::to_string(from + 1) + " (line " +
           std::to_string(firstLine) + ")";
  return "paragraphs " + std::to_string(from + 1) + " to " +
         std::to_string(to) + " (lines " + std::to_string(firstLine) + " to " +
         std::to_string(text[to - 1].paragraph.lastLine) + ")";
}

// The place of the paragraphs from `from` to `to` of a translation.
std::string placeOf(const std::vector<NumberedParagraph>& text, size_t from,
                    size_t to) {
  if (to == from + 1)
    return "paragraph " + std::to_string(from + 1) + ", line " +
           std::to_string(text[from].paragraph.firstLine);
  return "paragraphs " + std::to_string(from + 1) + " to " +
         std::to_string(to) + ", lines " +
         std::to_string(text[from].paragraph.firstLine) + " to " +
         std::to_string(text[to - 1].paragraph.lastLine);
}

// "1 paragraph", "3 paragraphs".
std::string paragraphCount(size_t count) {
  return std::to_string(count) + (count == 1 ? " paragraph" : " paragraphs");
}

// The most cells of the table that pairs the paragraphs with numbers of
// the two texts (4 MB): more is no licence text, and the texts are then
// compared as a whole.
const size_t mostAlignmentCells = 2000000;

// The pairs (English, translation) of paragraphs with the same numbers, a
// longest common subsequence of the paragraphs that hold numbers: where
// the counts of paragraphs differ, they show where the texts part.
std::vector<std::pair<size_t, size_t>> alignByNumbers(
    const std::vector<NumberedParagraph>& english,
    const std::vector<NumberedParagraph>& here) {
  std::vector<size_t> e;
  std::vector<size_t> h;
  for (size_t i = 0; i < english.size(); ++i)
    if (!english[i].numbers.empty())
      e.push_back(i);
  for (size_t j = 0; j < here.size(); ++j)
    if (!here[j].numbers.empty())
      h.push_back(j);
  std::vector<std::pair<size_t, size_t>> pairs;
  const size_t rows = e.size() + 1;
  const size_t columns = h.size() + 1;
  if (rows * columns > mostAlignmentCells)
    return pairs;
  // Cell (i, j): the length of the longest common subsequence of the
  // last e.size() - i and h.size() - j paragraphs, so that the walk goes
  // forwards.
  std::vector<uint16_t> table(rows * columns, 0);
  auto cell = [&](size_t i, size_t j) -> uint16_t& {
    return table[i * columns + j];
  };
  for (size_t i = e.size(); i-- > 0;) {
    for (size_t j = h.size(); j-- > 0;) {
      if (english[e[i]].sorted == here[h[j]].sorted)
        cell(i, j) = cell(i + 1, j + 1) + 1;
      else
        cell(i, j) = std::max(cell(i + 1, j), cell(i, j + 1));
    }
  }
  for (size_t i = 0, j = 0; i < e.size() && j < h.size();) {
    if (english[e[i]].sorted == here[h[j]].sorted &&
        cell(i, j) == cell(i + 1, j + 1) + 1) {
      pairs.emplace_back(e[i++], h[j++]);
    } else if (cell(i + 1, j) >= cell(i, j + 1)) {
      ++i;
    } else {
      ++j;
    }
  }
  return pairs;
}

}  // namespace

std::vector<std::string> numbersIn(const icu::UnicodeString& text,
                                   int32_t start, int32_t end) {
  std::vector<std::string> numbers;
  const UChar* units = text.getBuffer();
  end = std::min(end, text.length());
  // Where the last number ended: a percent sign it took is not the next
  // one's.
  int32_t numberEnd = std::max(start, 0);
  for (int32_t i = numberEnd; i < end;) {
    if (!mayBeDigit(units[i])) {
      ++i;
      continue;
    }
    const int32_t first = i;
    UChar32 c;
    U16_NEXT(units, i, end, c);
    if (!isDigit(c))
      continue;
    // Every percent sign is one unit.
    const bool percentBefore = first > numberEnd && isPercent(units[first - 1]);
    int32_t at = i;
    std::string number(1, static_cast<char>('0' + u_charDigitValue(c)));
    for (;;) {
      at = i;
      if (i >= end)
        break;
      U16_NEXT(units, i, end, c);
      if (isDigit(c)) {
        number += static_cast<char>('0' + u_charDigitValue(c));
        continue;
      }
      UChar32 next = 0;
      int32_t after = i;
      if (after < end)
        U16_NEXT(units, after, end, next);
      if (isGroupJoiner(c) && isDigit(next)) {
        number += '.';
        continue;
      }
      if (isPercent(c) || (isSpaceBeforePercent(c) && isPercent(next))) {
        number += '%';
        at = isPercent(c) ? i : after;
      }
      break;
    }
    if (percentBefore && number.back() != '%')
      number += '%';
    numbers.push_back(number);
    i = at;
    numberEnd = at;
  }
  return numbers;
}

std::vector<NumberedParagraph> numberedParagraphsOf(
    const icu::UnicodeString& text) {
  std::vector<NumberedParagraph> result;
  for (const Paragraph& paragraph : paragraphsOf(text)) {
    std::vector<std::string> numbers =
        numbersIn(text, paragraph.start, paragraph.end);
    std::vector<std::string> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    result.push_back({paragraph, std::move(numbers), std::move(sorted)});
  }
  return result;
}

std::vector<LicenseFinding> compareWithEnglish(
    const icu::UnicodeString& english, const std::string& englishName,
    const icu::UnicodeString& translation) {
  return compareWithEnglish(numberedParagraphsOf(english), englishName,
                            numberedParagraphsOf(translation));
}

std::vector<LicenseFinding> compareWithEnglish(
    const std::vector<NumberedParagraph>& en, const std::string& englishName,
    const std::vector<NumberedParagraph>& here) {
  std::vector<LicenseFinding> differences;
  auto differ = [&differences](std::string where, std::string what) {
    differences.push_back(
        {FindingSeverity::difference, std::move(where), std::move(what)});
  };
  auto compareParagraph = [&](size_t i, size_t j) {
    if (en[i].sorted == here[j].sorted)
      return;
    const std::string numbers =
        numberDifference(en[i].numbers, here[j].numbers);
    if (!numbers.empty())
      differ(placeOf(here, j, j + 1), "numbers differ from " + englishName +
                                          " " + paragraphRange(en, i, i + 1) +
                                          ": " + numbers);
  };

  if (en.size() == here.size()) {
    for (size_t i = 0; i < en.size(); ++i)
      compareParagraph(i, i);
    return differences;
  }
  differ("", paragraphCount(here.size()) + ", where " + englishName + " has " +
                 std::to_string(en.size()) +
                 ": a paragraph may be missing, added, split or joined");

  // Between two paragraphs paired by their numbers, stretches of the same
  // length pair up in order; the others are where the texts part.
  std::vector<std::pair<size_t, size_t>> anchors = alignByNumbers(en, here);
  anchors.emplace_back(en.size(), here.size());
  size_t e = 0;
  size_t h = 0;
  for (const auto& anchor : anchors) {
    const size_t eEnd = anchor.first;
    const size_t hEnd = anchor.second;
    if (eEnd - e == hEnd - h) {
      for (size_t k = 0; k < eEnd - e; ++k)
        compareParagraph(e + k, h + k);
    } else if (hEnd == h) {
      const std::string numbers = listed(numbersOf(en, e, eEnd));
      differ(h == 0 ? std::string("at the start")
                    : "after paragraph " + std::to_string(h) + ", line " +
                          std::to_string(here[h - 1].paragraph.lastLine),
             englishName + " " + paragraphRange(en, e, eEnd) +
                 (eEnd - e == 1 ? " has" : " have") + " no counterpart here" +
                 (numbers.empty() ? "" : "; its numbers: " + numbers));
    } else if (eEnd == e) {
      const std::string numbers = listed(numbersOf(here, h, hEnd));
      differ(placeOf(here, h, hEnd),
             "no counterpart in " + englishName +
                 (numbers.empty() ? "" : "; numbers only here: " + numbers));
    } else {
      const std::string numbers =
          numberDifference(numbersOf(en, e, eEnd), numbersOf(here, h, hEnd));
      differ(placeOf(here, h, hEnd),
             paragraphCount(hEnd - h) + " for " + std::to_string(eEnd - e) +
                 " of " + englishName + " " + paragraphRange(en, e, eEnd) +
                 (numbers.empty() ? "" : ": " + numbers));
    }
    e = eEnd + 1;
    h = hEnd + 1;
  }
  return differences;
}
