// The files a caller names for ruvo to write (the debug file, the answer
// log and the size file) against what someone else planted at the name.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Every file a caller names for ruvo to write, each with a link planted at
// its name (as another user would plant one in a shared directory) and with
// a FIFO there: the link's target stays as it was, nothing waits for a
// reader, and the run ends as it would without the file.
TEST(CallerFile, NoFileNamedByTheCallerFollowsALinkOrWaitsOnAFifo) {
  struct Way {
    const char* name;
    std::vector<std::string> extra;
    bool byEnvironment;
  } ways[] = {
      {"-debug", {"-debug"}, false},
      {"RUVO_DEBUG", {}, true},
      {"-cmdlog", {"-cmdlog"}, false},
      {"-dimout", {"-dimout"}, false},
  };
  for (const Way& way : ways) {
    for (const char* planted : {"link", "fifo"}) {
      SCOPED_TRACE(std::string(way.name) + " at a " + planted);
      TempDir dir;
      writeFile(dir.file("victim"), "precious");
      const std::string name = dir.file("named");
      if (std::string(planted) == "link") {
        ASSERT_EQ(0, symlink(dir.file("victim").c_str(), name.c_str()));
      } else {
        ASSERT_EQ(0, mkfifo(name.c_str(), 0666));
      }
      std::vector<std::string> args = {"-l", RUVO_SAMPLE_DIR, "-s",
                                       dir.file("st")};
      args.insert(args.end(), way.extra.begin(), way.extra.end());
      RunOptions options;
      options.input = "1\n";
      options.timeoutSeconds = 20;
      if (way.byEnvironment)
        options.env["RUVO_DEBUG"] = name;
      else
        args.push_back(name);
      RunResult result = runRuvoProgram(args, options);
      EXPECT_EQ(9, result.exitCode) << result.err;
      EXPECT_EQ("precious", readFile(dir.file("victim")));
      struct stat st;
      ASSERT_EQ(0, lstat(name.c_str(), &st));
      EXPECT_TRUE(std::string(planted) == "link" ? S_ISLNK(st.st_mode)
                                                 : S_ISFIFO(st.st_mode));
      // Diagnostics that have no file to go to go to standard error.
      if (std::string(way.name).find("DEBUG") != std::string::npos ||
          way.extra[0] == "-debug") {
        EXPECT_NE(std::string::npos, result.err.find("DEBUG: ")) << way.name;
      }
    }
  }
}

}  // namespace
