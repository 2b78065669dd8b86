// qzcheck.cgi's main on any argument vector, linked against the recording
// double of libqzrapi: the exit status is always 0, 254 or 255, the
// complaint line comes only with 255, a rejection only from the library,
// and every copy handed out by strdupx is released exactly once.
//
// Input: byte 0 sets the double's answers; the rest is the arguments after
// the program name, separated by zero bytes.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "qzcheck.h"
#include "recording_qzrapi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1)
    return 0;
  std::vector<std::string> args = splitArguments(data + 1, size - 1, 8);
  std::string program = "qzcheck.cgi";
  std::vector<char*> argv = argumentVector(program, args);

  recording_qzrapi::Library& library = recording_qzrapi::startRecording();
  const int answers[] = {-1, 0, 1, 7};
  library.getVarResult = (data[0] & 1) ? 1 : 0;
  library.checkConfigResult = answers[(data[0] >> 1) & 3];
  library.checkAdminResult = answers[(data[0] >> 3) & 3];

  std::ostringstream out;
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  int rc = qzcheckMain(static_cast<int>(argv.size()) - 1, argv.data());
  std::cout.rdbuf(oldOut);
  recording_qzrapi::stopRecording();

  int status = rc & 0xFF;
  require(status == 0 || status == 254 || status == 255,
          "the exit status is not 0, 254 or 255");
  const std::string complaint =
      "This binary should only be invoked from a Quazel process. \n";
  require(out.str().empty() || out.str() == complaint,
          "standard output holds something other than the complaint");
  if (!out.str().empty())
    require(status == 255, "the complaint came without status 255");

  size_t checks = library.configChecks.size() + library.adminChecks.size();
  require(checks <= 1, "the library judged more than once");
  if (status == 254) {
    bool rejected =
        (library.configChecks.size() == 1 && library.checkConfigResult > 0) ||
        (library.adminChecks.size() == 1 && library.checkAdminResult > 0);
    require(rejected, "254 without a rejection by the library");
  } else {
    require(checks == 0 || (library.configChecks.size() == 1
                                ? library.checkConfigResult <= 0
                                : library.checkAdminResult <= 0),
            "a rejection by the library was not reported");
  }
  if (status == 255)
    require(checks == 0, "a wrong invocation reached the library");
  for (const recording_qzrapi::Copy& copy : library.copies)
    require(copy.frees == 1, "a copy was not released exactly once");
  return 0;
}
