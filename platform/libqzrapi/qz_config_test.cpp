/*
 * Pins down what the two keyword checks return, the number of rejected pairs, and the exact text
 * they write on standard error. Two helpers capture standard error around one call and hand both
 * results back as a Verdict. The table-driven rejection tests pass one pair per call, which ties
 * each expected line to a single keyword. The counting tests pass several pairs at once to show
 * that judging goes on after a rejection.
 */
#include "qz_config.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

/// A verdict and what the check explained on standard error.
struct Verdict {
  // A count of rejected pairs, not a flag: 0 means that all were accepted.
  int result;
  std::string explanation;
};

// The capture spans just this one call, so the text holds nothing written by an earlier case.
Verdict checkConfig(const Pairs& pairs) {
  ::testing::internal::CaptureStderr();
  int result = QzConfig::checkConfigString(pairs);
  return {result, ::testing::internal::GetCapturedStderr()};
}

// The default name is why the expected texts below say "node1"; the null origin leaves out the
// part that would stand before the stanza.
Verdict checkAdmin(ADMIN_STANZA_TYPE type, const Pairs& pairs,
                   const char* name = "node1", const char* origin = nullptr) {
  ::testing::internal::CaptureStderr();
  int result = QzConfig::checkAdminStr(type, pairs, name, origin);
  return {result, ::testing::internal::GetCapturedStderr()};
}

}  // namespace

TEST(CheckConfigString, AcceptsKnownKeywordsWithWellFormedValues) {
  // Each element is the complete argument of one call. The last one is empty: no pairs means no
  // rejections and no output.
  for (const Pairs& pairs : std::vector<Pairs>{
           {{"max_starters", "4"}},
           {{"schedd_runs_here", "TRUE"}},
           {{"central_manager_list", "cm1 cm2"}},
           {{"arch", ""}},
           {{"machprio", "0 - (LoadAvg)"}},
           {{"qz_admin", "root"}, {"polling_frequency", "-1"}},
           {},
       }) {
    Verdict verdict = checkConfig(pairs);
    EXPECT_EQ(verdict.result, 0);
    // Acceptance has to be silent as well; a count of 0 alone would not show that.
    EXPECT_EQ(verdict.explanation, "");
  }
}

TEST(CheckConfigString, ExplainsEachRejectionInOneLine) {
  struct Case {
    const char* keyword;
    const char* value;
    // Compared as a whole, line end included, so a second line or a changed word fails the case.
    const char* explanation;
  } cases[] = {
      {"max_starter", "4",
       "qzrapi: configuration keyword \"max_starter\" is "
       "unknown\n"},
      {"MAX_STARTERS", "4",
       "qzrapi: configuration keyword \"MAX_STARTERS\" "
       "is unknown\n"},
      {"", "4", "qzrapi: configuration keyword \"\" is unknown\n"},
      {"max_starters", "5=5",
       "qzrapi: configuration keyword \"max_starters\" "
       "takes an integer, not \"5=5\"\n"},
      {"max_starters", "",
       "qzrapi: configuration keyword \"max_starters\" "
       "takes an integer, not \"\"\n"},
      {"startd_runs_here", "1",
       "qzrapi: configuration keyword "
       "\"startd_runs_here\" takes a boolean, not "
       "\"1\"\n"},
      {"qz_admin", "root,adm",
       "qzrapi: configuration keyword \"qz_admin\" "
       "takes a list of names, not \"root,adm\"\n"},
  };
  for (const Case& c : cases) {
    // Names the failing case. The std::string in the middle is needed because two plain character
    // pointers cannot be added.
    SCOPED_TRACE(c.keyword + std::string("=") + c.value);
    Verdict verdict = checkConfig({{c.keyword, c.value}});
    EXPECT_EQ(verdict.result, 1);
    EXPECT_EQ(verdict.explanation, c.explanation);
  }
}

TEST(CheckConfigString, CountsTheRejectedPairs) {
  Verdict verdict = checkConfig({{"max_starters", "x"},
                                 {"arch", "x86"},
                                 {"unknown", "1"},
                                 {"sysprio", "1"}});
  // Two of the four pairs fail: "x" is no integer and "unknown" is no keyword, while "arch" and
  // "sysprio" pass.
  EXPECT_EQ(verdict.result, 2);
  EXPECT_EQ(verdict.explanation.find("\"arch\""), std::string::npos);
  EXPECT_NE(verdict.explanation.find("\"max_starters\""), std::string::npos);
  // The quotes belong to the searched text; without them the words "is unknown" would match too.
  EXPECT_NE(verdict.explanation.find("\"unknown\""), std::string::npos);
}

TEST(CheckAdminStr, AcceptsKeywordsOfTheirOwnStanzaTypes) {
  struct Case {
    ADMIN_STANZA_TYPE type;
    const char* keyword;
    const char* value;
  } cases[] = {
      {MACHINE_STANZA, "central_manager", "false"},
      {MACHINE_STANZA, "alias", "n1 n1.example"},
      {MACHINE_STANZA, "max_jobs_scheduled", "200"},
      {MACHINE_GROUP_STANZA, "machine_list", "n1 n2"},
      {USER_STANZA, "default_class", "small"},
      {USER_STANZA, "maxjobs", "10"},
      {GROUP_STANZA, "include_users", "ann bob"},
      {CLASS_STANZA, "priority", "-5"},
      {CLASS_STANZA, "class_comment", "Jobs of = an hour"},
      {CLUSTER_STANZA, "local", "yes"},
      {REGION_STANZA, "machine_list", "n1"},
  };
  // "machine_list" appears under two stanza types, so a keyword may belong to more than one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    Verdict verdict = checkAdmin(c.type, {{c.keyword, c.value}});
    EXPECT_EQ(verdict.result, 0);
    EXPECT_EQ(verdict.explanation, "");
  }
}

TEST(CheckAdminStr, ExplainsEachRejectionInOneLine) {
  // The first two rows separate a keyword that no stanza has from one that exists but belongs
  // elsewhere; the last two have a fitting keyword and fail on the value.
  struct Case {
    ADMIN_STANZA_TYPE type;
    const char* keyword;
    const char* value;
    const char* explanation;
  } cases[] = {
      {USER_STANZA, "label", "x",
       "qzrapi: user stanza \"node1\": keyword \"label\" is unknown\n"},
      {USER_STANZA, "central_manager", "true",
       "qzrapi: user stanza \"node1\": keyword \"central_manager\" does not "
       "belong in a user stanza\n"},
      {MACHINE_STANZA, "machine_list", "n1",
       "qzrapi: machine stanza \"node1\": keyword \"machine_list\" does not "
       "belong in a machine stanza\n"},
      {CLASS_STANZA, "maxjobs", "many",
       "qzrapi: class stanza \"node1\": keyword \"maxjobs\" takes an "
       "integer, not \"many\"\n"},
      {CLUSTER_STANZA, "inbound_hosts", "",
       "qzrapi: cluster stanza \"node1\": keyword \"inbound_hosts\" takes a "
       "list of names, not \"\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    Verdict verdict = checkAdmin(c.type, {{c.keyword, c.value}});
    EXPECT_EQ(verdict.result, 1);
    EXPECT_EQ(verdict.explanation, c.explanation);
  }
}

TEST(CheckAdminStr, NamesTheStanzaOnlyWhenItHasAName) {
  // The explicit null overrides the helper's default name; the colon then follows the stanza type
  // directly.
  Verdict verdict =
      checkAdmin(MACHINE_STANZA, {{"submit_only", "perhaps"}}, nullptr);
  EXPECT_EQ(verdict.result, 1);
  EXPECT_EQ(verdict.explanation,
            "qzrapi: machine stanza: keyword \"submit_only\" takes a boolean, "
            "not \"perhaps\"\n");
}

TEST(CheckAdminStr, BeginsTheExplanationWithTheOrigin) {
  // The origin comes after the "qzrapi: " prefix and before the stanza.
  Verdict verdict =
      checkAdmin(GROUP_STANZA, {{"maxjob", "1"}}, "staff", "/etc/qz/admin:12");
  EXPECT_EQ(verdict.result, 1);
  EXPECT_EQ(verdict.explanation,
            "qzrapi: /etc/qz/admin:12: group stanza \"staff\": keyword "
            "\"maxjob\" is unknown\n");
}

TEST(CheckAdminStr, RejectsEveryPairOfAStanzaTypeItDoesNotKnow) {
  // 7 is one past REGION_STANZA. The enumerators 0 to 6 need three bits, so 7 is still a value the
  // enum can hold and the cast is well defined; 8 would not be.
  Verdict verdict = checkAdmin(static_cast<ADMIN_STANZA_TYPE>(7),
                               {{"maxjobs", "1"}, {"priority", "2"}});
  EXPECT_EQ(verdict.result, 2);
  // One line per pair, in the order given, and without the name "node1" although the helper passes
  // it.
  EXPECT_EQ(verdict.explanation,
            "qzrapi: stanza of unknown type 7: keyword \"maxjobs\" cannot be "
            "judged\n"
            "qzrapi: stanza of unknown type 7: keyword \"priority\" cannot be "
            "judged\n");
}

TEST(CheckAdminStr, CountsTheRejectedPairs) {
  Verdict verdict = checkAdmin(
      USER_STANZA, {{"maxjobs", "1"}, {"priority", "high"}, {"admin", "x"}});
  // Only "maxjobs" passes, so 1 would mean that judging stopped at the first rejection.
  EXPECT_EQ(verdict.result, 2);
}
