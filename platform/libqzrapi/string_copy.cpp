#include "qz_config.h"

#include <cstdlib>
#include <cstring>

char* strdupx(const char* text) {
  if (text == nullptr)
    return nullptr;
  size_t size = std::strlen(text) + 1;
  // malloc rather than new: callers release the copy with free.
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy != nullptr)
    std::memcpy(copy, text, size);
  return copy;
}
