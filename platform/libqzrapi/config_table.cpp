/*
 * Fills hash tables whose buckets are chains of owned entries, replacing the value when a keyword
 * is already there.
 */
#include "qz_config.h"

ConfigBucket ConfigTab[113];

namespace {

unsigned hashName(const char* name) {
  unsigned hash = 0;
  for (const char* c = name; *c != '\0'; ++c)
    hash = hash * 31 + static_cast<unsigned char>(*c);
  return hash;
}

}  // namespace

int insert(char* name, char* value, ConfigBucket* table, int buckets) {
  if (name == nullptr || value == nullptr || table == nullptr || buckets <= 0)
    return -1;
  ConfigBucket* link = &table[hashName(name) % static_cast<unsigned>(buckets)];
  // Stops at the null link ending the chain, so a new keyword goes behind those already sharing
  // its bucket.
  for (; *link != nullptr; link = &(*link)->next) {
    if ((*link)->name == name) {
      (*link)->value = value;
      return 0;
    }
  }
  *link = std::make_unique<ConfigEntry>();
  (*link)->name = name;
  (*link)->value = value;
  return 0;
}
