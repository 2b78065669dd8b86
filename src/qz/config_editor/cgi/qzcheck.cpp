#include "qzcheck.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "qz_config.h"

namespace {

constexpr size_t BUFFER_LEN = 1024;

// insert hashes into as many buckets as it is told ConfigTab has.
constexpr int configTabSize = 113;

/// Releases a copy made by strdupx.
struct FreeCopy {
  void operator()(char* copy) const { std::free(copy); }
};

/// A copy of a string made by strdupx, released with free.
using Copy = std::unique_ptr<char, FreeCopy>;

Copy copyOf(const std::string& text) { return Copy(strdupx(text.c_str())); }

int complain() {
  std::cout << "This binary should only be invoked from a Quazel process. "
            << std::endl;
  return -1;
}

// True when the value refers to a user-defined variable; such a value is
// known only once the variable is, so it cannot be judged here.
bool refersToVariable(const std::string& value) {
  char* left = nullptr;
  char* name = nullptr;
  char* right = nullptr;
  int found;
  {
    Copy text = copyOf(value);
    found = get_var(text.get(), &left, &name, &right);
  }
  // The pieces pointed into the copy, which is gone now.
  left = name = right = nullptr;
  return found != 0;
}

// The stanza type the library knows a type name by; false for a name it
// does not know.
bool stanzaTypeOf(const std::string& type, ADMIN_STANZA_TYPE& ast) {
  static const std::pair<const char*, ADMIN_STANZA_TYPE> types[] = {
      {"machine", MACHINE_STANZA}, {"user", USER_STANZA},
      {"class;user", USER_STANZA}, {"group", GROUP_STANZA},
      {"class", CLASS_STANZA},     {"cluster", CLUSTER_STANZA},
      {"region", REGION_STANZA},
  };
  for (const auto& [typeName, stanzaType] : types) {
    if (type == typeName) {
      ast = stanzaType;
      return true;
    }
  }
  return false;
}

}  // namespace

int get_string_pair(const char* input, std::string& key, std::string& value) {
  static char buffer[BUFFER_LEN];
  // The input and its terminator must fit the buffer.
  if (std::strlen(input) >= BUFFER_LEN)
    return -1;
  std::strcpy(buffer, input);
  char* separator = std::strchr(buffer, '=');
  if (separator == nullptr)
    return -1;
  *separator = '\0';
  key = buffer;
  value = separator + 1;
  return 0;
}

int qzcheckMain(int argc, char** argv) {
  std::string type, name, key, value;
  bool check_config;
  if (argc == 4 && std::strcmp(argv[1], "-t") == 0) {
    if (get_string_pair(argv[2], type, name) != 0 ||
        get_string_pair(argv[3], key, value) != 0)
      return complain();
    check_config = false;
  } else if (argc == 2) {
    if (get_string_pair(argv[1], key, value) != 0)
      return complain();
    check_config = true;
  } else {
    return complain();
  }

  int rc = 0;
  std::vector<std::string> vec_keys;
  for (const auto& row : file_dir_rwx)
    vec_keys.push_back(row[1]);
  // Files and directories are checked by the editor against the file
  // system, not by the library.
  for (const std::string& fileKey : vec_keys) {
    if (key == fileKey)
      return 0;
  }

  if (!value.empty() && refersToVariable(value))
    return 0;

  using Pairs = std::vector<std::pair<std::string, std::string>>;
  if (check_config) {
    Pairs configStr = {{key, value}};
    {
      // The library checks the entry within the configuration it keeps.
      Copy keyCopy = copyOf(key);
      Copy valueCopy = copyOf(value);
      insert(keyCopy.get(), valueCopy.get(), ConfigTab, configTabSize);
    }
    if (QzConfig::checkConfigString(configStr) > 0)
      rc = -2;
  } else {
    if (key == "label" || type == "machine_group")
      return 0;
    ADMIN_STANZA_TYPE ast = MACHINE_STANZA;
    if (!stanzaTypeOf(type, ast))
      return -1;
    Pairs adminStr = {{key, value}};
    if (QzConfig::checkAdminStr(
            ast, adminStr, name.empty() ? nullptr : name.c_str(), nullptr) > 0)
      rc = -2;
  }
  return rc;
}
