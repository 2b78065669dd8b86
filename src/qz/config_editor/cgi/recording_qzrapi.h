// A recording test double of libqzrapi: a second implementation of
// qz_config.h that notes every call the gateway makes, with its arguments,
// and answers as the test tells it. Linked with -Wl,--wrap=free so that it
// also sees which of its copies are released.
#ifndef SRC_QZ_CONFIG_EDITOR_CGI_RECORDING_QZRAPI_H_
#define SRC_QZ_CONFIG_EDITOR_CGI_RECORDING_QZRAPI_H_

#include <string>
#include <utility>
#include <vector>

#include "qz_config.h"

namespace recording_qzrapi {

/// Keyword and value pairs as they cross the library's interface.
using Pairs = std::vector<std::pair<std::string, std::string>>;

/// One copy handed out by strdupx.
struct Copy {
  /// The copy's address.
  const char* address;
  /// The text it was made from.
  std::string text;
  /// How often it was released with free.
  int frees = 0;
};

/// One call of get_var.
struct GetVarCall {
  /// Index into Library::copies of the text, -1 when it was no copy.
  int copy;
  /// The text as it arrived.
  std::string text;
  /// True when all three out-pointers pointed at null.
  bool outPointersNull;
};

/// One call of insert.
struct InsertCall {
  /// Indexes into Library::copies of the name and the value, -1 when no
  /// unreleased copy.
  int nameCopy, valueCopy;
  /// The strings as they arrived.
  std::string name, value;
  /// True when the table was ConfigTab.
  bool configTab;
  /// The bucket count passed.
  int buckets;
};

/// One call of QzConfig::checkAdminStr.
struct AdminCheckCall {
  /// The stanza type passed.
  ADMIN_STANZA_TYPE type;
  /// The pairs passed.
  Pairs pairs;
  /// True when the stanza name was null.
  bool nameNull;
  /// The stanza name, when not null.
  std::string name;
  /// True when the fourth argument was null.
  bool originNull;
};

/// What the gateway asked of the library, and what the library answers.
struct Library {
  /// get_var's result.
  int getVarResult = 0;
  /// QzConfig::checkConfigString's result.
  int checkConfigResult = 0;
  /// QzConfig::checkAdminStr's result.
  int checkAdminResult = 0;

  /// Every call in order by name ("strdupx", "get_var", "insert",
  /// "checkConfigString", "checkAdminStr") and "free" for each release of
  /// a copy.
  std::vector<std::string> events;
  /// Every copy strdupx made.
  std::vector<Copy> copies;
  /// Every call of get_var.
  std::vector<GetVarCall> getVarCalls;
  /// Every call of insert.
  std::vector<InsertCall> insertCalls;
  /// The pairs of every call of QzConfig::checkConfigString.
  std::vector<Pairs> configChecks;
  /// Every call of QzConfig::checkAdminStr.
  std::vector<AdminCheckCall> adminChecks;
};

/// Starts recording into a fresh Library with default answers and returns
/// it for the test to set answers and read records.
Library& startRecording();

/// Stops recording; releases after this are not looked at.
void stopRecording();

}  // namespace recording_qzrapi

#endif  // SRC_QZ_CONFIG_EDITOR_CGI_RECORDING_QZRAPI_H_
