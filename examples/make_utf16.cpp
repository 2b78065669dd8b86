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

namespace {

const char programName[] = "make_utf16";
const char usageText[] =
    "usage: make_utf16 [--big-endian | --little-endian] INPUT OUTPUT\n";

// Decodes `in` as UTF-8 into UTF-16 code units. On failure `errorOffset`
// receives the offset of the first byte of the bad sequence.
bool decodeUtf8(const std::string& in, std::vector<uint16_t>& out,
                size_t& errorOffset) {
  size_t i = 0;
  // A UTF-8 signature would otherwise become a second mark behind ours.
  if (in.compare(0, 3, "\xEF\xBB\xBF") == 0)
    i = 3;
  while (i < in.size()) {
    const size_t start = i;
    const unsigned char lead = static_cast<unsigned char>(in[i++]);
    uint32_t cp;
    int trail;
    uint32_t minimum;
    if (lead < 0x80) {
      out.push_back(lead);
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      cp = lead & 0x1F;
      trail = 1;
      minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      cp = lead & 0x0F;
      trail = 2;
      minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      cp = lead & 0x07;
      trail = 3;
      minimum = 0x10000;
    } else {
      // Continuation bytes without a lead, C0/C1 (always overlong) and
      // F5..FF (beyond U+10FFFF).
      errorOffset = start;
      return false;
    }
    for (int k = 0; k < trail; ++k) {
      if (i >= in.size() ||
          (static_cast<unsigned char>(in[i]) & 0xC0) != 0x80) {
        errorOffset = start;
        return false;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(in[i++]) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      errorOffset = start;
      return false;
    }
    if (cp < 0x10000) {
      out.push_back(static_cast<uint16_t>(cp));
    } else {
      cp -= 0x10000;
      out.push_back(static_cast<uint16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)));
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
