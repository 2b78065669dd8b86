#include "recording_qzrapi.h"

#include <cstdlib>
#include <cstring>

using recording_qzrapi::Library;

extern "C" void __real_free(void* pointer);
extern "C" void __wrap_free(void* pointer);

namespace {

Library library;
// False outside a test, when the records may already be destroyed.
bool recording = false;

// The index of the unreleased copy at `address`, -1 when there is none.
int liveCopyAt(const void* address) {
  for (size_t i = 0; i < library.copies.size(); ++i) {
    if (library.copies[i].address == address && library.copies[i].frees == 0)
      return static_cast<int>(i);
  }
  return -1;
}

// Overwrites a text the library was given to write into, so that a caller
// that reuses it afterwards is caught.
void scribble(char* text) {
  if (text != nullptr)
    std::memset(text, '#', std::strlen(text));
}

}  // namespace

namespace recording_qzrapi {

Library& startRecording() {
  library = Library();
  recording = true;
  return library;
}

void stopRecording() { recording = false; }

}  // namespace recording_qzrapi

void __wrap_free(void* pointer) {
  if (recording && pointer != nullptr) {
    for (recording_qzrapi::Copy& copy : library.copies) {
      if (copy.address == pointer && copy.frees == 0) {
        ++copy.frees;
        library.events.push_back("free");
        break;
      }
    }
  }
  __real_free(pointer);
}

ConfigBucket ConfigTab[113];

char* strdupx(const char* text) {
  size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  std::memcpy(copy, text, size);
  library.events.push_back("strdupx");
  library.copies.push_back({copy, text});
  return copy;
}

int get_var(char* text, char** left, char** name, char** right) {
  library.events.push_back("get_var");
  library.getVarCalls.push_back(
      {liveCopyAt(text), text,
       *left == nullptr && *name == nullptr && *right == nullptr});
  // Pieces of the kind the real library gives back, for a caller that must
  // not read them.
  *left = text;
  *name = text;
  *right = text;
  scribble(text);
  return library.getVarResult;
}

int insert(char* name, char* value, ConfigBucket* table, int buckets) {
  library.events.push_back("insert");
  library.insertCalls.push_back({liveCopyAt(name), liveCopyAt(value), name,
                                 value, table == ConfigTab, buckets});
  scribble(name);
  scribble(value);
  return 0;
}

int QzConfig::checkConfigString(
    std::vector<std::pair<std::string, std::string>> pairs) {
  library.events.push_back("checkConfigString");
  library.configChecks.push_back(pairs);
  return library.checkConfigResult;
}

int QzConfig::checkAdminStr(
    ADMIN_STANZA_TYPE type,
    const std::vector<std::pair<std::string, std::string>>& pairs,
    const char* stanzaName, const char* origin) {
  library.events.push_back("checkAdminStr");
  library.adminChecks.push_back({type, pairs, stanzaName == nullptr,
                                 stanzaName == nullptr ? "" : stanzaName,
                                 origin == nullptr});
  return library.checkAdminResult;
}
