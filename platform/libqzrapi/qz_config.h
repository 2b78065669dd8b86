// The configuration interface of libqzrapi, the scheduler's API library.
//
// This copy stands in for the scheduler's own library so that the
// configuration editor's gateway can be built and tested here; it is not
// part of the tools themselves. It keeps the interface the gateway uses:
// the table of file and directory keywords, the stanza types, the string
// helpers, the configuration table and the two keyword checks.
#ifndef PLATFORM_LIBQZRAPI_QZ_CONFIG_H_
#define PLATFORM_LIBQZRAPI_QZ_CONFIG_H_

#include <memory>
#include <string>
#include <utility>
#include <vector>

/// Keywords whose values name files, directories or programs, each with its
/// category: "0" installation paths, "1" directories, "2" files, "3"
/// programs. Such values are checked against the file system, not here.
inline constexpr const char* file_dir_rwx[62][2] = {
    {"0", "admin_file"},
    {"0", "bin"},
    {"0", "local_config"},
    {"0", "process_tracking_extension"},
    {"0", "releasedir"},
    {"0", "perf_variation_threshold"},
    {"1", "ckpt_excute_dir"},
    {"1", "comm"},
    {"1", "execute"},
    {"1", "global_history"},
    {"1", "kbdd_coredump_dir"},
    {"1", "log"},
    {"1", "master_coredump_dir"},
    {"1", "negotiator_coredump_dir"},
    {"1", "region_mgr_coredump_dir"},
    {"1", "resource_mgr_coredump_dir"},
    {"1", "savelogs"},
    {"1", "schedd_coredump_dir"},
    {"1", "spool"},
    {"1", "schedd_coredump_dir"},
    {"1", "startd_coredump_dir"},
    {"1", "starter_coredump_dir"},
    {"1", "ras_msg_file_dir"},
    {"1", "energy_capping_queue_dir"},
    {"2", "history"},
    {"2", "kbdd_log"},
    {"2", "master_log"},
    {"2", "negotiator_log"},
    {"2", "region_mgr_log"},
    {"2", "reservation_history"},
    {"2", "resource_mgr_log"},
    {"2", "schedd_log"},
    {"2", "startd_log"},
    {"2", "starter_log"},
    {"2", "energy_capping_notify_file"},
    {"3", "acct_validation"},
    {"3", "action_on_switch_table_error"},
    {"3", "afs_getnettoken"},
    {"3", "ckpt_cleanup_program"},
    {"3", "cluster_metric"},
    {"3", "cluster_remove_job_filter"},
    {"3", "cluster_user_mapper"},
    {"3", "custom_metric_command"},
    {"3", "dce_authentication_pair"},
    {"3", "ext_energy_policy_program"},
    {"3", "ext_frequency_program"},
    {"3", "job_epilog"},
    {"3", "job_prolog"},
    {"3", "job_user_epilog"},
    {"3", "job_user_prolog"},
    {"3", "kbdd"},
    {"3", "qz_rsh_command"},
    {"3", "mail"},
    {"3", "master"},
    {"3", "negotiator"},
    {"3", "region_mgr"},
    {"3", "resource_mgr"},
    {"3", "savelog_compress_program"},
    {"3", "schedd"},
    {"3", "startd"},
    {"3", "starter"},
    {"3", "submit_filter"},
};

/// The kinds of stanza of the administration file.
enum ADMIN_STANZA_TYPE {
  MACHINE_STANZA = 0,
  MACHINE_GROUP_STANZA = 1,
  USER_STANZA = 2,
  GROUP_STANZA = 3,
  CLASS_STANZA = 4,
  CLUSTER_STANZA = 5,
  REGION_STANZA = 6,
};

/// A copy of `text` made with malloc, to be released with free; null when
/// `text` is null or no memory is left.
char* strdupx(const char* text);

/// Looks for a reference "$(name)" to a user-defined variable in `text`.
/// Returns 1 when there is one: a terminator is then written at the "$" and
/// at the ")", and `left`, `name` and `right` point into `text` at the part
/// before the reference, the variable's name and the part after it.
/// Returns 0, with `text` and the three pointers untouched, otherwise.
int get_var(char* text, char** left, char** name, char** right);

/// One keyword and its value in the configuration table.
struct ConfigEntry {
  /// The keyword.
  std::string name;
  /// Its value.
  std::string value;
  /// The next entry of the same bucket.
  std::unique_ptr<ConfigEntry> next;
};

/// One bucket of a configuration table: the first entry of its chain.
using ConfigBucket = std::unique_ptr<ConfigEntry>;

/// The library's configuration table: keywords hashed into 113 buckets.
extern ConfigBucket ConfigTab[113];

/// Enters `name` with `value` into `table` of `buckets` buckets, replacing
/// the value of an entry of the same name. The table keeps its own copies.
/// Returns 0, or -1 when a string is null or `buckets` is not positive.
int insert(char* name, char* value, ConfigBucket* table, int buckets);

/// Keyword checks of the configuration and administration files.
class QzConfig {
 public:
  /// Judges each (keyword, value) pair as an entry of the configuration
  /// file and explains each rejection in one line on standard error.
  /// Returns the number of rejected pairs (0 when all are accepted).
  static int checkConfigString(
      std::vector<std::pair<std::string, std::string>> pairs);

  /// Judges each (keyword, value) pair as an entry of a stanza of type
  /// `type` named `stanzaName` (null for an unnamed stanza) and explains
  /// each rejection in one line on standard error, beginning with `origin`
  /// when it is not null. Returns the number of rejected pairs.
  static int checkAdminStr(
      ADMIN_STANZA_TYPE type,
      const std::vector<std::pair<std::string, std::string>>& pairs,
      const char* stanzaName, const char* origin);
};

#endif  // PLATFORM_LIBQZRAPI_QZ_CONFIG_H_
