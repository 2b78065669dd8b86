// The language of a run as the user's environment and -setlang choose it,
// seen from outside in the diagnostics of the built program.
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "language_set.h"
#include "ruvo_fixture.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// Builds one small licence pair for each language of set 5, then runs the program once per case
// with its own LANG and, where given, an option such as -setlang. The language chosen is read from
// stderr, where one expected DEBUG line must appear. All runs share the licence and status
// directories, so what the setup leaves there holds for every case.
TEST(LicenseContext, LocaleVariablesAndSetlangChooseTheLanguage) {
  TempDir licenses, status;
  for (unsigned i = 0; i < getLanguageCount(5); ++i)
    writeLicensePair(licenses, getLanguageEntry(5, i)->code, "a\n", "b\n");
  // Leaves Italian with half a pair, which the -setlang it case needs in order to be told that no
  // licence is available.
  unlink(licenses.file("LI_it").c_str());
  struct Case {
    const char* lang;
    std::vector<std::string> extra;
    std::string expected;  // a diagnostic line that must be there
  } cases[] = {
      {"de_DE.UTF-8", {}, "DEBUG: Using resource for language de\n"},
      {"ru_RU.UTF-8",
       {"-langset", "3"},
       "DEBUG: Defaulting to English locale/resource\n"},
      {"zh_TW.UTF-8", {}, "DEBUG:   name           : zh_TW\n"},
      {"zh_TW.UTF-8", {}, "DEBUG: Using resource for language zh_TW\n"},
      {"zh_HK.UTF-8", {}, "DEBUG: Using resource for language zh_TW\n"},
      {"zh_CN.UTF-8", {}, "DEBUG: Using resource for language zh\n"},
      {"C.UTF-8",
       {"-setlang", "zh_Hant"},
       "DEBUG: Using locale/resource for language zh\n"},
      {"C.UTF-8",
       {"-setlang", "zh_SG"},
       "DEBUG: Using locale/resource for language zh\n"},
      {"C.UTF-8",
       {"-setlang", "fr"},
       "DEBUG: Using locale/resource for language fr\n"},
      {"de_DE.UTF-8",
       {"-setlang", "it"},
       "DEBUG: Could not set locale, license not available for language "
       "it\n"},
      {"C.UTF-8",
       {"-setlang", "xx"},
       "DEBUG: Could not setLocale for language xx\n"},
  };
  for (const Case& c : cases) {
    RunOptions options;
    options.env["LANG"] = c.lang;
    // An empty value is enough: the variable only has to be set for the DEBUG lines to appear.
    options.env["RUVO_DEBUG"] = "";
    options.inputFromDevNull = true;
    std::vector<std::string> args = {
        "-l", licenses.path(), "-s", status.path(), "-t", "5"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    RunResult result = runProgram(RUVO_BINARY, args, options);
    // The line may stand anywhere in stderr, so two cases can look for different lines of the same
    // zh_TW run.
    EXPECT_NE(std::string::npos, result.err.find(c.expected)) << c.lang << "\n"
                                                              << result.err;
  }
}

}  // namespace
