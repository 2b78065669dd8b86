// The check of one UTF-16 licence file before it ships: its bytes decoded
// the way ruvo's reader decodes them, and what in them would make the
// dialog show, or the record keep, another text than its author wrote.
#ifndef RUVO_LICENSE_LICENSE_FILE_CHECK_H_
#define RUVO_LICENSE_LICENSE_FILE_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <unicode/umachine.h>
#include <unicode/unistr.h>

/// What a licence file is for, which says what a fault in it costs.
enum class LicenseFileRole {
  agreement,    ///< LA_xx: shown first in the dialog, copied to the record.
  information,  ///< LI_xx: shown behind the agreement, copied with it.
  terms,        ///< non_venroth_license: shown on answer 4, copied.
  notices,      ///< notices: only copied.
};

/// How much a finding of the check weighs.
enum class FindingSeverity {
  fault,       ///< The dialog or the record would show or keep a wrong text.
  difference,  ///< A translation departs from English; worth a look.
};

/// One thing the check found in a file.
struct LicenseFinding {
  /// Fault or difference.
  FindingSeverity severity = FindingSeverity::fault;
  /// The place ("paragraph 3, line 12, column 5"); empty for the file.
  std::string where;
  /// What was found and what it does, in words.
  std::string what;
};

/// What the bytes of a file without a byte-order mark look like.
enum class UnmarkedBytes {
  bigEndian,     ///< UTF-16 big-endian, or nothing recognisable.
  littleEndian,  ///< UTF-16 little-endian: read big-endian, all is wrong.
  utf8,          ///< UTF-8: read as UTF-16, all is wrong.
};

/// A UTF-16 licence file decoded as ruvo's reader decodes it: the byte
/// order from the byte-order mark, big-endian without one.
struct DecodedLicenseFile {
  /// The size of the file in bytes.
  size_t byteCount = 0;
  /// True when it begins with a byte-order mark.
  bool hasByteOrderMark = false;
  /// True when it is read little-endian (only with a mark).
  bool littleEndian = false;
  /// What the bytes of a file without a mark look like: only big-endian
  /// text reads as it was written.
  UnmarkedBytes unmarked = UnmarkedBytes::bigEndian;
  /// Every unit the reader delivers, also those behind a U+FFFF, where
  /// ruvo stops: the mark left out, each lone surrogate and a last odd byte
  /// replaced by U+FFFD, as ICU's converter replaces them.
  icu::UnicodeString units;
  /// Offset in `units` and value of each lone surrogate.
  std::vector<std::pair<int32_t, UChar>> loneSurrogates;
  /// Offset in `units` of the U+FFFD of a last odd byte; -1 when the
  /// count of bytes is even.
  int32_t halfCharacter = -1;
  /// Offset in `units` of the first U+FFFF, where ruvo stops reading; -1
  /// when there is none.
  int32_t endOfFile = -1;
  /// Offset in `units` of the first U+0000; -1 when there is none.
  int32_t firstZero = -1;

  /// The number of units ruvo reads: those before the first U+FFFF.
  int32_t readableLength() const {
    return endOfFile < 0 ? units.length() : endOfFile;
  }
};

/// Decodes the bytes of a UTF-16 licence file.
DecodedLicenseFile decodeLicenseFile(const std::string& bytes);

/// The text ruvo reads from the file: its units up to the first U+FFFF.
icu::UnicodeString readableText(const DecodedLicenseFile& file);

/// The faults of the file of `role`, in the order of the file: no mark, an
/// odd count of bytes, lone surrogates, a U+0000 or U+FFFF that ends the
/// text early, an empty text. `informationName` names the information
/// file that a U+0000 in an agreement hides ("LI_de"); unused otherwise.
std::vector<LicenseFinding> findFileFaults(const DecodedLicenseFile& file,
                                           LicenseFileRole role,
                                           const std::string& informationName);

#endif  // RUVO_LICENSE_LICENSE_FILE_CHECK_H_
