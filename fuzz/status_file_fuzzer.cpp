// isValidStatusFile on any bytes, held against the rule it implements: the
// file is valid exactly when its first line that is neither empty nor a
// comment is "Status=9", and no line up to there is longer than 79 bytes.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "status_recording.h"

namespace {

std::string statusPath;

const size_t longestLine = 79;

void removeStatusFile() {
  unlink(statusPath.c_str());
  rmdir(statusPath.substr(0, statusPath.rfind('/')).c_str());
}

bool isValidByRule(const std::string& bytes) {
  size_t from = 0;
  for (;;) {
    size_t newline = bytes.find('\n', from);
    bool lastLine = newline == std::string::npos;
    std::string line =
        bytes.substr(from, lastLine ? std::string::npos : newline - from);
    if (line.size() > longestLine)
      return false;
    bool skipped = line.empty() || line[0] == '#';
    if (!skipped)
      return line == "Status=9";
    if (lastLine)
      return false;
    from = newline + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  statusPath = makeWorkDirectory("status_file_fuzzer") + "/status.dat";
  atexit(removeStatusFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream file(statusPath.c_str(), std::ios::binary | std::ios::trunc);
    file << bytes;
    require(file.good(), "cannot write the status file");
  }
  require(isValidStatusFile(statusPath) == isValidByRule(bytes),
          "isValidStatusFile disagrees with the rule");
  return 0;
}
