#include "qz_config.h"

#include <cstring>

namespace {

bool isVariableCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

int get_var(char* text, char** left, char** name, char** right) {
  if (text == nullptr)
    return 0;
  for (char* start = std::strstr(text, "$("); start != nullptr;
       start = std::strstr(start + 1, "$(")) {
    char* end = start + 2;
    while (isVariableCharacter(*end))
      ++end;
    if (end == start + 2 || *end != ')')
      continue;
    // Split in place, so the pieces live exactly as long as the caller's
    // text and need no release of their own.
    *start = '\0';
    *end = '\0';
    *left = text;
    *name = start + 2;
    *right = end + 1;
    return 1;
  }
  return 0;
}
