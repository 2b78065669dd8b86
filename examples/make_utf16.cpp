// make_utf16: turns a UTF-8 text file into UTF-16 with a byte-order mark,
// the form in which the product ships its licence files.
//
//   make_utf16 [--big-endian | --little-endian] INPUT OUTPUT
//
// Little-endian is the default. Input that is not well-formed UTF-8 is
// rejected with a message naming the byte offset, and no output is written.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace {

const char programName[] = "make_utf16";
const char usageText[] =
    "usage: make_utf16 [--big-endian | --little-endian] INPUT OUTPUT\n";

// Decodes `in` as UTF-8 into UTF-16 code units. On failure `errorOffset`
// receives the offset of the first byte of the bad sequence.
bool decodeUtf8(const std::string& in, std::vector<uint16_t>& out,
                size_t& errorOffset) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(in.data());
  const int32_t length = static_cast<int32_t>(in.size());
  // A UTF-8 signature would otherwise become a second mark behind ours.
  int32_t at = in.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  // ICU's macros reject what is not well-formed: stray continuation
  // bytes, overlong forms, surrogates and anything beyond U+10FFFF.
  while (at < length) {
    const int32_t start = at;
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    if (c < 0) {
      errorOffset = static_cast<size_t>(start);
      return false;
    }
    if (U_IS_BMP(c)) {
      out.push_back(static_cast<uint16_t>(c));
    } else {
      out.push_back(U16_LEAD(c));
      out.push_back(U16_TRAIL(c));
    }
  }
  return true;
}

// The bytes of `units` behind a byte-order mark, in the chosen order.
std::string encodeUtf16(const std::vector<uint16_t>& units, bool bigEndian) {
  std::string bytes;
  bytes.reserve(2 * (units.size() + 1));
  auto put = [&](uint16_t unit) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  };
  put(0xFEFF);
  for (uint16_t unit : units)
    put(unit);
  return bytes;
}

bool readWholeFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  content.assign(std::istreambuf_iterator<char>(in),
                 std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writeWholeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out)
    return false;
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  return !out.fail();
}

}  // namespace

int main(int argc, char** argv) {
  bool bigEndian = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--big-endian" || arg == "-b") {
      bigEndian = true;
    } else if (arg == "--little-endian" || arg == "-l") {
      bigEndian = false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::cerr << programName << ": unknown option " << arg << "\n"
                << usageText;
      return 2;
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.size() != 2) {
    std::cerr << usageText;
    return 2;
  }
  const std::string& inputPath = paths[0];
  const std::string& outputPath = paths[1];

  std::string input;
  if (!readWholeFile(inputPath, input)) {
    std::cerr << programName << ": cannot read " << inputPath << "\n";
    return 1;
  }
  std::vector<uint16_t> units;
  size_t errorOffset = 0;
  if (!decodeUtf8(input, units, errorOffset)) {
    std::cerr << programName << ": " << inputPath
              << ": invalid UTF-8 at byte offset " << errorOffset << "\n";
    return 1;
  }
  if (!writeWholeFile(outputPath, encodeUtf16(units, bigEndian))) {
    std::cerr << programName << ": cannot write " << outputPath << "\n";
    // A half-written file would look like a valid but short licence text.
    std::remove(outputPath.c_str());
    return 1;
  }
  return 0;
}
