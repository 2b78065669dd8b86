/*
 * Judges keyword/value pairs of the configuration file and of administration stanzas against two
 * constant tables, and writes a line to standard error for each pair it rejects. Both checks look
 * the keyword up and then test the value against the kind in its row; the administration check
 * also asks, in between, whether the keyword may stand in that type of stanza. The tests form one
 * else-if chain, so a pair draws at most one complaint. A bad pair does not end the loop, and the
 * result is the number of rejected pairs, 0 when none was.
 */
#include "qz_config.h"

#include <iostream>

#include "value_kind.h"

namespace {

/// A keyword of the configuration file and the kind of its value.
struct ConfigKeyword {
  const char* keyword;
  ValueKind kind;
};

const ConfigKeyword configKeywords[] = {
    {"arch", ValueKind::string},
    {"central_manager_list", ValueKind::nameList},
    {"drain_on_switch_table_error", ValueKind::boolean},
    {"machine_update_interval", ValueKind::integer},
    {"machprio", ValueKind::string},
    {"max_starters", ValueKind::integer},
    {"negotiator_interval", ValueKind::integer},
    {"polling_frequency", ValueKind::integer},
    {"qz_admin", ValueKind::nameList},
    {"schedd_runs_here", ValueKind::boolean},
    {"startd_runs_here", ValueKind::boolean},
    {"sysprio", ValueKind::string},
};

// The shift is defined only for a type below the number of bits in unsigned; a type with the value
// 2 gives 4.
constexpr unsigned stanzaBit(ADMIN_STANZA_TYPE type) { return 1u << type; }

/// A keyword of the administration file, the kind of its value and the
/// stanza types (as bits of stanzaBit) in which it may stand.
struct AdminKeyword {
  const char* keyword;
  ValueKind kind;
  unsigned stanzas;
};

constexpr unsigned jobLimitStanzas =
    stanzaBit(USER_STANZA) | stanzaBit(GROUP_STANZA) | stanzaBit(CLASS_STANZA);
constexpr unsigned memberStanzas =
    stanzaBit(GROUP_STANZA) | stanzaBit(CLASS_STANZA);

// Keep one row per keyword: findKeyword returns the first match, so a second row for another
// stanza type would never be reached. Stanza types that share a keyword are combined in its bits
// and therefore share its kind too.
const AdminKeyword adminKeywords[] = {
    {"admin", ValueKind::nameList, memberStanzas},
    {"alias", ValueKind::nameList, stanzaBit(MACHINE_STANZA)},
    {"central_manager", ValueKind::boolean, stanzaBit(MACHINE_STANZA)},
    {"class_comment", ValueKind::string, stanzaBit(CLASS_STANZA)},
    {"default_class", ValueKind::nameList, stanzaBit(USER_STANZA)},
    {"exclude_users", ValueKind::nameList, memberStanzas},
    {"inbound_hosts", ValueKind::nameList, stanzaBit(CLUSTER_STANZA)},
    {"include_users", ValueKind::nameList, memberStanzas},
    {"local", ValueKind::boolean, stanzaBit(CLUSTER_STANZA)},
    {"machine_list", ValueKind::nameList,
     stanzaBit(MACHINE_GROUP_STANZA) | stanzaBit(REGION_STANZA)},
    {"max_jobs_scheduled", ValueKind::integer, stanzaBit(MACHINE_STANZA)},
    {"maxjobs", ValueKind::integer, jobLimitStanzas},
    {"outbound_hosts", ValueKind::nameList, stanzaBit(CLUSTER_STANZA)},
    {"priority", ValueKind::integer, jobLimitStanzas},
    {"submit_only", ValueKind::boolean, stanzaBit(MACHINE_STANZA)},
};

const char* stanzaTypeName(ADMIN_STANZA_TYPE type) {
  switch (type) {
    case MACHINE_STANZA:
      return "machine";
    case MACHINE_GROUP_STANZA:
      return "machine_group";
    case USER_STANZA:
      return "user";
    case GROUP_STANZA:
      return "group";
    case CLASS_STANZA:
      return "class";
    case CLUSTER_STANZA:
      return "cluster";
    case REGION_STANZA:
      return "region";
  }
  // Reached when the value is none of the types above, as a cast integer may be; checkAdminStr
  // takes the null as its sign of an unknown type.
  return nullptr;
}

// The array is taken by reference so that its length is deduced and rows can be added without a
// count to update. The comparison is exact, so "Arch" does not find "arch". The result points into
// the table itself, or is null when no row matches.
template <typename Row, size_t count>
const Row* findKeyword(const Row (&table)[count], const std::string& keyword) {
  for (const Row& row : table) {
    if (keyword == row.keyword)
      return &row;
  }
  return nullptr;
}

}  // namespace

int QzConfig::checkConfigString(
    std::vector<std::pair<std::string, std::string>> pairs) {
  // Each pair is judged alone: a keyword given twice is no error in itself, and two bad copies
  // count as 2.
  int rejected = 0;
  for (const auto& [keyword, value] : pairs) {
    const ConfigKeyword* row = findKeyword(configKeywords, keyword);
    if (row == nullptr) {
      std::cerr << "qzrapi: configuration keyword \"" << keyword
                << "\" is unknown\n";
      ++rejected;
    } else if (!valueFits(row->kind, value)) {
      std::cerr << "qzrapi: configuration keyword \"" << keyword << "\" takes "
                << describeKind(row->kind) << ", not \"" << value << "\"\n";
      ++rejected;
    }
  }
  return rejected;
}

int QzConfig::checkAdminStr(
    ADMIN_STANZA_TYPE type,
    const std::vector<std::pair<std::string, std::string>>& pairs,
    const char* stanzaName, const char* origin) {
  const char* typeName = stanzaTypeName(type);
  std::string where = "qzrapi: ";
  // Origin and stanza name are both optional, and a std::string must not be built from null. With
  // origin "admin", a class stanza and the name "small", the prefix becomes: qzrapi: admin: class
  // stanza "small".
  if (origin != nullptr)
    where += std::string(origin) + ": ";
  if (typeName == nullptr) {
    where += "stanza of unknown type " + std::to_string(static_cast<int>(type));
  } else {
    where += std::string(typeName) + " stanza";
    if (stanzaName != nullptr)
      where += " \"" + std::string(stanzaName) + "\"";
  }

  int rejected = 0;
  for (const auto& [keyword, value] : pairs) {
    const AdminKeyword* row = findKeyword(adminKeywords, keyword);
    // This test has to come first: the later branches print typeName and shift by type, which an
    // unknown type would not allow. Every pair is then rejected, even one with a known keyword,
    // while an empty list still gives 0.
    if (typeName == nullptr) {
      std::cerr << where << ": keyword \"" << keyword
                << "\" cannot be judged\n";
      ++rejected;
    } else if (row == nullptr) {
      std::cerr << where << ": keyword \"" << keyword << "\" is unknown\n";
      ++rejected;
    } else if ((row->stanzas & stanzaBit(type)) == 0) {
      std::cerr << where << ": keyword \"" << keyword
                << "\" does not belong in a " << typeName << " stanza\n";
      ++rejected;
    } else if (!valueFits(row->kind, value)) {
      std::cerr << where << ": keyword \"" << keyword << "\" takes "
                << describeKind(row->kind) << ", not \"" << value << "\"\n";
      ++rejected;
    }
  }
  return rejected;
}
