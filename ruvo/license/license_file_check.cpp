#include "license_file_check.h"

#include <cstdio>

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "text_paragraphs.h"

namespace {

const UChar replacementCharacter = 0xFFFD;
// The unit that ruvo's reader takes for the end of the file.
const UChar endOfFileUnit = 0xFFFF;

// How many unit pairs the guess at the bytes of an unmarked file looks at:
// plenty for the blanks and line feeds of any licence text.
const size_t guessedPairs = 4096;

UnmarkedBytes guessUnmarkedBytes(const std::string& bytes) {
  // Blanks, line feeds, digits and Latin letters have a zero high byte in
  // every language's text: where it stands gives the byte order away.
  size_t littleEndian = 0;
  size_t bigEndian = 0;
  size_t zeros = 0;
  for (size_t i = 0; i + 1 < bytes.size() && i / 2 < guessedPairs; i += 2) {
    const bool firstZero = bytes[i] == 0;
    const bool secondZero = bytes[i + 1] == 0;
    littleEndian += !firstZero && secondZero;
    bigEndian += firstZero && !secondZero;
    zeros += firstZero + secondZero;
  }
  if (littleEndian > bigEndian)
    return UnmarkedBytes::littleEndian;
  if (zeros > 0 || bytes.size() > INT32_MAX)
    return UnmarkedBytes::bigEndian;
  // Without a zero byte at all, bytes that are valid UTF-8 (a single
  // ASCII byte aside) are no UTF-16 text anyone wrote: no blank, no line
  // feed, no Latin letter in it.
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const int32_t length = static_cast<int32_t>(bytes.size());
  bool beyondAscii = false;
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(data, i, length, c);
    if (c < 0)
      return UnmarkedBytes::bigEndian;
    beyondAscii = beyondAscii || c > 0x7F;
  }
  return beyondAscii || length > 1 ? UnmarkedBytes::utf8
                                   : UnmarkedBytes::bigEndian;
}

// What follows a unit and is lost with it.
struct Loss {
  // "the 12 characters after it (the rest of paragraph 3 and paragraphs 4
  // to 7)".
  std::string words;
  // True for one character, which takes the singular.
  bool single;
};

Loss lossAfter(const icu::UnicodeString& text,
               const std::vector<Paragraph>& paragraphs, int32_t offset) {
  const int32_t characters = charactersFrom(text, offset + 1);
  std::string loss = characters == 1 ? std::string("the character after it")
                                     : "the " + std::to_string(characters) +
                                           " characters after it";
  std::string parts;
  size_t next = 0;
  while (next < paragraphs.size() && paragraphs[next].end <= offset)
    ++next;
  if (next < paragraphs.size() && paragraphs[next].start <= offset) {
    parts = "the rest of paragraph " + std::to_string(next + 1);
    ++next;
  }
  if (next < paragraphs.size()) {
    if (!parts.empty())
      parts += " and ";
    parts += next + 1 == paragraphs.size()
                 ? "paragraph " + std::to_string(next + 1)
                 : "paragraphs " + std::to_string(next + 1) + " to " +
                       std::to_string(paragraphs.size());
  }
  return {parts.empty() ? loss : loss + " (" + parts + ")", characters == 1};
}

// What a U+0000 does to the text of `role`.
std::string zeroFault(LicenseFileRole role, const Loss& loss,
                      const std::string& informationName) {
  switch (role) {
    case LicenseFileRole::agreement:
      return "U+0000 ends the text of the dialog here: " + loss.words +
             " and all of " + informationName +
             " are not shown, and the record keeps them behind a zero byte";
    case LicenseFileRole::information:
    case LicenseFileRole::terms:
      return "U+0000 ends the text of the dialog here: " + loss.words +
             (loss.single ? " is not shown, and the record keeps it"
                          : " are not shown, and the record keeps them") +
             " behind a zero byte";
    case LicenseFileRole::notices:
      break;
  }
  return "U+0000 here puts a zero byte into the record's copy, where most "
         "programs end the text: " +
         loss.words + (loss.single ? " follows it" : " follow it");
}

std::string endOfFileFault(LicenseFileRole role, const Loss& loss) {
  return std::string("U+FFFF ends the reading of the file here: ") +
         (role == LicenseFileRole::notices
              ? "the record loses "
              : "the dialog and the record lose ") +
         loss.words;
}

bool isBlankText(const icu::UnicodeString& text) {
  for (int32_t i = 0; i < text.length();) {
    UChar32 c;
    U16_NEXT(text.getBuffer(), i, text.length(), c);
    if (!u_isUWhiteSpace(c))
      return false;
  }
  return true;
}

}  // namespace

DecodedLicenseFile decodeLicenseFile(const std::string& bytes) {
  DecodedLicenseFile file;
  file.byteCount = bytes.size();
  size_t at = 0;
  if (bytes.size() >= 2) {
    const uint8_t first = static_cast<uint8_t>(bytes[0]);
    const uint8_t second = static_cast<uint8_t>(bytes[1]);
    file.hasByteOrderMark =
        (first == 0xFE && second == 0xFF) || (first == 0xFF && second == 0xFE);
    file.littleEndian = first == 0xFF && second == 0xFE;
  }
  if (file.hasByteOrderMark)
    at = 2;
  else
    file.unmarked = guessUnmarkedBytes(bytes);

  const size_t unitCount = (bytes.size() - at) / 2;
  const bool oddByte = (bytes.size() - at) % 2 != 0;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
  // The byte of each unit that holds its high half.
  const size_t high = file.littleEndian ? 1 : 0;
  auto unitAt = [data, high](size_t i) {
    return static_cast<UChar>(data[2 * i + high] << 8 | data[2 * i + 1 - high]);
  };
  UChar* units = file.units.getBuffer(static_cast<int32_t>(unitCount + 1));
  if (units == nullptr)
    return file;
  int32_t length = 0;
  bool halfTaken = false;
  for (size_t i = 0; i < unitCount; ++i) {
    const UChar unit = unitAt(i);
    // Most units are none of the few that need a look.
    if (!U16_IS_SURROGATE(unit) && unit != endOfFileUnit && unit != 0) {
      units[length++] = unit;
      continue;
    }
    if (U16_IS_LEAD(unit) && i + 1 < unitCount && U16_IS_TRAIL(unitAt(i + 1))) {
      units[length++] = unit;
      units[length++] = unitAt(++i);
      continue;
    }
    if (!U16_IS_SURROGATE(unit)) {
      // Noted on the way, so that no reader scans the text for them.
      if (unit == endOfFileUnit && file.endOfFile < 0)
        file.endOfFile = length;
      if (unit == 0 && file.firstZero < 0)
        file.firstZero = length;
      units[length++] = unit;
      continue;
    }
    file.loneSurrogates.emplace_back(length, unit);
    // ICU's converter takes a last lead surrogate and a last odd byte for
    // one truncated character: one U+FFFD stands for both.
    if (U16_IS_LEAD(unit) && i + 1 == unitCount && oddByte) {
      file.halfCharacter = length;
      halfTaken = true;
    }
    units[length++] = replacementCharacter;
  }
  if (oddByte && !halfTaken) {
    file.halfCharacter = length;
    units[length++] = replacementCharacter;
  }
  file.units.releaseBuffer(length);
  return file;
}

icu::UnicodeString readableText(const DecodedLicenseFile& file) {
  return file.endOfFile < 0 ? file.units
                            : icu::UnicodeString(file.units, 0, file.endOfFile);
}

std::vector<LicenseFinding> findFileFaults(const DecodedLicenseFile& file,
                                           LicenseFileRole role,
                                           const std::string& informationName) {
  std::vector<LicenseFinding> faults;
  auto fault = [&faults](std::string where, std::string what) {
    faults.push_back(
        {FindingSeverity::fault, std::move(where), std::move(what)});
  };
  if (file.byteCount == 0) {
    fault("", "the file is empty (0 bytes)");
    return faults;
  }
  if (!file.hasByteOrderMark) {
    switch (file.unmarked) {
      case UnmarkedBytes::bigEndian:
        fault("",
              "no byte-order mark: ruvo reads the file as big-endian UTF-16, "
              "which its bytes look like; save it with the mark (FE FF) so "
              "that no reader has to guess");
        break;
      case UnmarkedBytes::littleEndian:
        fault("",
              "no byte-order mark, and the bytes are little-endian: ruvo "
              "reads them as big-endian, so every character would be shown "
              "wrong; save the file as UTF-16 with a byte-order mark");
        return faults;
      case UnmarkedBytes::utf8:
        fault("",
              "no byte-order mark, and the bytes are UTF-8: ruvo reads them "
              "as big-endian UTF-16, so every character would be shown "
              "wrong; save the file as UTF-16 with a byte-order mark");
        return faults;
    }
  }

  const icu::UnicodeString& text = file.units;
  // Only a fault that has a place needs the paragraphs.
  std::vector<Paragraph> paragraphs;
  if (file.halfCharacter >= 0 || !file.loneSurrogates.empty() ||
      file.firstZero >= 0 || file.endOfFile >= 0)
    paragraphs = paragraphsOf(text);
  auto at = [&](int32_t offset) {
    return describePosition(positionOf(text, paragraphs, offset));
  };
  if (file.halfCharacter >= 0)
    fault(at(file.halfCharacter),
          std::to_string(file.byteCount) +
              " bytes, an odd number: the last byte is half a character, "
              "which ruvo shows as U+FFFD");
  if (!file.loneSurrogates.empty()) {
    char value[8];
    snprintf(value, sizeof value, "%04X", file.loneSurrogates[0].second);
    std::string what = std::string("a lone surrogate (U+") + value +
                       "), which ruvo shows as U+FFFD";
    if (file.loneSurrogates.size() > 1)
      what += "; the first of " + std::to_string(file.loneSurrogates.size()) +
              " in the file";
    fault(at(file.loneSurrogates[0].first), what);
  }
  // A U+FFFF ends every reading of the file; a U+0000 before it ends the
  // text of the dialog, behind it no reader sees it.
  const int32_t endOfFile = file.endOfFile;
  const int32_t zero =
      file.firstZero < file.readableLength() ? file.firstZero : -1;
  if (zero >= 0 && zero + 1 < text.length())
    fault(at(zero),
          zeroFault(role, lossAfter(text, paragraphs, zero), informationName));
  if (endOfFile >= 0 && endOfFile + 1 < text.length())
    fault(at(endOfFile),
          endOfFileFault(role, lossAfter(text, paragraphs, endOfFile)));
  if (isBlankText(text))
    fault("", text.isEmpty()
                  ? "the file holds no text, only its byte-order mark"
                  : "the file holds no text, only blanks and line ends");
  return faults;
}
