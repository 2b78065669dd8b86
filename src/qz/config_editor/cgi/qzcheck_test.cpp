// The gateway's logic against the recording double of libqzrapi: which calls
// happen, with which arguments, and what becomes of their answers.
#include "qzcheck.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording_qzrapi.h"

namespace {

using recording_qzrapi::Library;
using recording_qzrapi::Pairs;
using Events = std::vector<std::string>;

const char complaint[] =
    "This binary should only be invoked from a Quazel process. \n";

/// Runs the gateway with a recording library and checks, after every test,
/// that each copy the library handed out was released exactly once.
class Gateway : public ::testing::Test {
 protected:
  // startRecording assigns a fresh Library to one shared object and returns a reference to it, so
  // records and answers set by an earlier test are gone, and the pointer stays usable for the
  // whole test.
  void SetUp() override { library_ = &recording_qzrapi::startRecording(); }

  void TearDown() override {
    // Stopping only clears a flag, so the copies can still be read below. A copy that the gateway
    // never released still has frees 0 and fails the test by its text.
    recording_qzrapi::stopRecording();
    for (const recording_qzrapi::Copy& copy : library_->copies)
      EXPECT_EQ(copy.frees, 1) << "copy of \"" << copy.text << "\"";
  }

  /// Runs qzcheckMain with `args` after the program name; keeps its
  /// standard output in out_.
  int run(std::vector<std::string> args) {
    // The pointers lead straight into the strings of `args` and `program`, which must therefore
    // outlive the call. Taking `args` by value gives the gateway writable text, as a real main
    // would get.
    std::vector<char*> argv;
    std::string program = "qzcheck.cgi";
    argv.push_back(program.data());
    for (std::string& arg : args)
      argv.push_back(arg.data());
    // A program's argv ends with a null pointer that argc does not count: two arguments give argc
    // 3 and four entries here.
    argv.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    int rc = qzcheckMain(static_cast<int>(args.size()) + 1, argv.data());
    // Each run replaces out_, so after several runs it holds the output of the last one only.
    out_ = ::testing::internal::GetCapturedStdout();
    return rc;
  }

  Library* library_ = nullptr;
  std::string out_;
};

// The first three events are a scratch copy of the value, made for get_var and released at once.
// The next two copies are the name and the value for insert, and both are released before the
// check runs.
const Events configEvents = {"strdupx", "get_var", "free",
                             "strdupx", "strdupx", "insert",
                             "free",    "free",    "checkConfigString"};
// The look for variables is the same as for a configuration entry, but nothing is inserted: the
// pair goes to the check directly.
const Events adminEvents = {"strdupx", "get_var", "free", "checkAdminStr"};

}  // namespace

TEST(GetStringPair, SplitsAtTheFirstEqualsSign) {
  // The longest accepted input has 1023 characters, wherever the equals sign stands: "k=" with
  // 1021 more passes, as does a key of 1022 with "=" after it, while "k=" with 1022 more makes
  // 1024 and gives -1.
  struct Case {
    std::string input;
    int result;
    std::string key, value;
  } cases[] = {
      {"max_starters=4", 0, "max_starters", "4"},
      {"machprio=a=b==c", 0, "machprio", "a=b==c"},
      {"=4", 0, "", "4"},
      {"arch=", 0, "arch", ""},
      {"=", 0, "", ""},
      {"k=" + std::string(1021, 'v'), 0, "k", std::string(1021, 'v')},
      {std::string(1022, 'k') + "=", 0, std::string(1022, 'k'), ""},
      // Shorter than the one before: nothing of it is left in the buffer.
      {"a=b", 0, "a", "b"},
      {"k=" + std::string(1022, 'v'), -1, "", ""},
      {"k=" + std::string(4000, 'v'), -1, "", ""},
      {"no equals sign", -1, "", ""},
      {"", -1, "", ""},
  };
  for (const Case& c : cases) {
    // The long inputs share their first 40 characters, so the size is what tells them apart in a
    // failure message.
    SCOPED_TRACE(c.input.substr(0, 40) + " (" + std::to_string(c.input.size()) +
                 " characters)");
    std::string key, value;
    EXPECT_EQ(get_string_pair(c.input.c_str(), key, value), c.result);
    // What key and value hold after a -1 is left open.
    if (c.result == 0) {
      EXPECT_EQ(key, c.key);
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST_F(Gateway, ComplainsAboutEveryWrongInvocationWithoutAskingTheLibrary) {
  // Two characters and 1022 more make 1024, one above the longest pair that get_string_pair
  // accepts.
  const std::string long1024 = "k=" + std::string(1022, 'v');
  // Two forms are valid: a single pair, or exactly "-t" followed by two pairs. The rows break the
  // argument count, the spelling of the flag, or one of the pairs.
  const std::vector<std::vector<std::string>> invocations = {
      {},
      {"max_starters=4", "arch=x"},
      {"-t", "machine=n1", "maxjobs=1", "priority=1"},
      {"-t", "machine=n1", "maxjobs=1", "priority=1", "admin=x"},
      {"-t"},
      {"max_starters"},
      {"-T", "machine=n1", "maxjobs=1"},
      {"-t=", "machine=n1", "maxjobs=1"},
      {"-t", "machine", "maxjobs=1"},
      {"-t", "machine=n1", "maxjobs"},
      {long1024},
      {"-t", long1024, "maxjobs=1"},
      {"-t", "machine=n1", long1024},
  };
  for (const std::vector<std::string>& args : invocations) {
    SCOPED_TRACE(::testing::PrintToString(args).substr(0, 80));
    EXPECT_EQ(run(args), -1);
    EXPECT_EQ(out_, complaint);
  }
  // Events pile up over all the runs, so one check after the loop covers every invocation.
  EXPECT_EQ(library_->events, Events());
}

TEST(FileDirRwx, HoldsTheFileAndDirectoryKeywordsByCategory) {
  int perCategory[4] = {};
  std::multiset<std::string> keywords;
  char previous = '0';
  for (const auto& row : file_dir_rwx) {
    ASSERT_EQ(std::string(row[0]).size(), 1u);
    // Rows must be sorted by category. These assertions are fatal because the digit becomes an
    // index into perCategory just below, which has room for '0' to '3' only.
    ASSERT_GE(row[0][0], previous) << row[1];
    ASSERT_LE(row[0][0], '3') << row[1];
    previous = row[0][0];
    ++perCategory[row[0][0] - '0'];
    keywords.insert(row[1]);
  }
  EXPECT_EQ(perCategory[0], 6);
  EXPECT_EQ(perCategory[1], 18);
  EXPECT_EQ(perCategory[2], 11);
  EXPECT_EQ(perCategory[3], 27);
  EXPECT_EQ(keywords.count("ckpt_excute_dir"), 1u);
  EXPECT_EQ(keywords.count("schedd_coredump_dir"), 2u);
  // The four categories add up to 62 rows, and schedd_coredump_dir stands in two of them, which
  // leaves 61 different keywords.
  EXPECT_EQ(std::set<std::string>(keywords.begin(), keywords.end()).size(),
            61u);
}

TEST_F(Gateway, LeavesFileAndDirectoryKeywordsToTheEditor) {
  for (const auto& row : file_dir_rwx) {
    SCOPED_TRACE(row[1]);
    std::string key = row[1];
    EXPECT_EQ(run({key + "=$(x) not=checked"}), 0);
    EXPECT_EQ(run({"-t", "user=ann", key + "=anything"}), 0);
    // Even an unknown type name gives 0 here, so the keyword is looked up before the type is
    // judged; with an ordinary keyword the same type name would give -1.
    EXPECT_EQ(run({"-t", "Nonsense=ann", key + "="}), 0);
  }
  EXPECT_EQ(library_->events, Events());
  EXPECT_EQ(out_, "");
}

TEST_F(Gateway, ComparesFileKeywordsWhole) {
  // Near misses in case, length or spacing, and the empty keyword, must take the full path of an
  // ordinary entry instead of being skipped.
  for (const char* key : {"Spool", "SPOOL", "spoo", "spool_dir", " spool",
                          "spool ", "schedd_coredump", ""}) {
    SCOPED_TRACE(key);
    library_->events.clear();
    EXPECT_EQ(run({std::string(key) + "=x"}), 0);
    EXPECT_EQ(library_->events, configEvents);
  }
}

TEST_F(Gateway, ChecksAConfigurationEntryAfterEnteringCopiesIntoConfigTab) {
  EXPECT_EQ(run({"max_starters=4=4"}), 0);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(library_->events, configEvents);

  ASSERT_EQ(library_->getVarCalls.size(), 1u);
  const recording_qzrapi::GetVarCall& getVar = library_->getVarCalls[0];
  // Index 0 is the first copy made in this test: get_var, which may write into its text, gets a
  // copy and not the command line's own string.
  EXPECT_EQ(getVar.copy, 0);
  EXPECT_EQ(getVar.text, "4=4");
  EXPECT_TRUE(getVar.outPointersNull);

  ASSERT_EQ(library_->insertCalls.size(), 1u);
  const recording_qzrapi::InsertCall& entered = library_->insertCalls[0];
  // Fatal, because both indexes are used to subscript copies below and -1 would reach outside it.
  ASSERT_NE(entered.nameCopy, -1) << "the name must be a strdupx copy";
  ASSERT_NE(entered.valueCopy, -1) << "the value must be a strdupx copy";
  EXPECT_NE(entered.nameCopy, entered.valueCopy);
  EXPECT_EQ(library_->copies[entered.nameCopy].text, "max_starters");
  EXPECT_EQ(library_->copies[entered.valueCopy].text, "4=4");
  EXPECT_EQ(entered.name, "max_starters");
  EXPECT_EQ(entered.value, "4=4");
  EXPECT_TRUE(entered.configTab);
  EXPECT_EQ(entered.buckets, 113);

  // The double overwrote every text it was given: the check must still see
  // the entry as it was on the command line.
  EXPECT_EQ(library_->configChecks,
            (std::vector<Pairs>{{{"max_starters", "4=4"}}}));
}

TEST_F(Gateway, ChecksAnEmptyValueWithoutLookingForVariables) {
  // With nothing to search, the scratch copy and get_var drop out, and the two copies left are
  // those for insert.
  EXPECT_EQ(run({"max_starters="}), 0);
  EXPECT_EQ(library_->events, (Events{"strdupx", "strdupx", "insert", "free",
                                      "free", "checkConfigString"}));
  ASSERT_EQ(library_->insertCalls.size(), 1u);
  EXPECT_EQ(library_->insertCalls[0].value, "");
  EXPECT_EQ(library_->configChecks,
            (std::vector<Pairs>{{{"max_starters", ""}}}));
}

TEST_F(Gateway, ChecksAnEmptyKeywordLikeAnyOther) {
  EXPECT_EQ(run({"=4"}), 0);
  EXPECT_EQ(library_->events, configEvents);
  EXPECT_EQ(library_->configChecks, (std::vector<Pairs>{{{"", "4"}}}));
}

TEST_F(Gateway, LeavesValuesWithVariablesUnjudgedInBothForms) {
  library_->getVarResult = 1;
  EXPECT_EQ(run({"max_starters=$(n)"}), 0);
  EXPECT_EQ(run({"-t", "class=small", "maxjobs=$(n)"}), 0);
  // Any result but 0 counts as a variable found, negative ones included.
  library_->getVarResult = -1;
  EXPECT_EQ(run({"max_starters=$(n)"}), 0);
  EXPECT_EQ(library_->events,
            (Events{"strdupx", "get_var", "free", "strdupx", "get_var", "free",
                    "strdupx", "get_var", "free"}));
  ASSERT_EQ(library_->getVarCalls.size(), 3u);
  // The second call comes from the "-t" run: the value searched is that of the last pair, not the
  // stanza name.
  EXPECT_EQ(library_->getVarCalls[1].text, "$(n)");
  EXPECT_NE(library_->getVarCalls[1].copy, -1);
}

TEST_F(Gateway, TurnsTheConfigurationVerdictIntoTheResult) {
  struct Case {
    int verdict;
    int rc;
  } cases[] = {{1, -2}, {7, -2}, {0, 0}, {-1, 0}, {-5, 0}};
  // Only a positive verdict is a rejection, and its size does not matter: 1 and 7 both become -2,
  // while -5 becomes 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verdict);
    library_->checkConfigResult = c.verdict;
    EXPECT_EQ(run({"max_starters=4"}), c.rc);
    EXPECT_EQ(out_, "");
  }
}

TEST_F(Gateway, MapsEachTypeNameToItsStanzaType) {
  struct Case {
    const char* type;
    ADMIN_STANZA_TYPE ast;
  } cases[] = {
      {"machine", MACHINE_STANZA}, {"user", USER_STANZA},
      {"class;user", USER_STANZA}, {"group", GROUP_STANZA},
      {"class", CLASS_STANZA},     {"cluster", CLUSTER_STANZA},
      {"region", REGION_STANZA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Records pile up within a test, so these two are emptied for each type. insertCalls is left
    // alone, which lets the check after the loop cover all the runs.
    library_->events.clear();
    library_->adminChecks.clear();
    EXPECT_EQ(run({"-t", std::string(c.type) + "=n1", "maxjobs=x=y"}), 0);
    EXPECT_EQ(library_->events, adminEvents);
    ASSERT_EQ(library_->adminChecks.size(), 1u);
    const recording_qzrapi::AdminCheckCall& check = library_->adminChecks[0];
    EXPECT_EQ(check.type, c.ast);
    EXPECT_EQ(check.pairs, (Pairs{{"maxjobs", "x=y"}}));
    EXPECT_FALSE(check.nameNull);
    EXPECT_EQ(check.name, "n1");
    EXPECT_TRUE(check.originNull);
  }
  EXPECT_TRUE(library_->insertCalls.empty());
}

TEST_F(Gateway, NeverChecksLabelsOrMachineGroups) {
  EXPECT_EQ(run({"-t", "machine_group=g1", "maxjobs=x"}), 0);
  EXPECT_EQ(run({"-t", "user=ann", "label=x"}), 0);
  // The label keyword is settled before the type name, so an unknown type is not refused here.
  EXPECT_EQ(run({"-t", "no such type=ann", "label=x"}), 0);
  // An empty value is not searched, so this run leaves no events: four runs give three groups.
  EXPECT_EQ(run({"-t", "machine_group=", "label="}), 0);
  EXPECT_EQ(out_, "");
  // The look for variables comes first; no check follows.
  EXPECT_EQ(library_->events,
            (Events{"strdupx", "get_var", "free", "strdupx", "get_var", "free",
                    "strdupx", "get_var", "free"}));
}

TEST_F(Gateway, RefusesOtherTypeNamesSilently) {
  for (const char* type :
       {"Machine", "USER", "Class;User", "class; user", "user;class",
        "machine_Group", "MACHINE_GROUP", "machines", "", " machine"}) {
    SCOPED_TRACE(type);
    library_->events.clear();
    // The result is the same -1 as for a wrong invocation, but without the complaint, and it comes
    // only after the look for variables.
    EXPECT_EQ(run({"-t", std::string(type) + "=n1", "maxjobs=1"}), -1);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(library_->events, (Events{"strdupx", "get_var", "free"}));
  }
}

TEST_F(Gateway, PassesANullStanzaNameForAnEmptyOne) {
  EXPECT_EQ(run({"-t", "machine=", "maxjobs="}), 0);
  // The split is at the first equals sign, so "user==" names a stanza "=", which is not empty and
  // is passed on as text.
  EXPECT_EQ(run({"-t", "user==", "maxjobs=1"}), 0);
  EXPECT_EQ(library_->events, (Events{"checkAdminStr", "strdupx", "get_var",
                                      "free", "checkAdminStr"}));
  ASSERT_EQ(library_->adminChecks.size(), 2u);
  EXPECT_TRUE(library_->adminChecks[0].nameNull);
  EXPECT_EQ(library_->adminChecks[0].pairs, (Pairs{{"maxjobs", ""}}));
  EXPECT_TRUE(library_->adminChecks[0].originNull);
  EXPECT_FALSE(library_->adminChecks[1].nameNull);
  EXPECT_EQ(library_->adminChecks[1].name, "=");
}

TEST_F(Gateway, TurnsTheAdministrationVerdictIntoTheResult) {
  struct Case {
    int verdict;
    int rc;
  } cases[] = {{1, -2}, {3, -2}, {0, 0}, {-1, 0}};
  // The rule matches the configuration check: positive verdicts become -2, zero and negative ones
  // 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verdict);
    library_->checkAdminResult = c.verdict;
    EXPECT_EQ(run({"-t", "class=small", "priority=1"}), c.rc);
    EXPECT_EQ(out_, "");
  }
}
