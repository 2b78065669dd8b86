/*
 * Turns a language code into a newly made Resource object by testing fixed prefixes in order; the
 * first match decides, and whatever follows the prefix is ignored. A code that matches none gives
 * either the English texts or null, with a debug line in both cases.
 */
#include "resource.h"

#include <ostream>

#include "diagnostics.h"
#include "option_state.h"

namespace {

bool beginsWith(const std::string& s, const char* prefix) {
  // Searching backwards from position 0 can match only at the start, so the rest of the string is
  // never scanned. A string shorter than the prefix does not match: "zh" fails against "zh_TW".
  return s.rfind(prefix, 0) == 0;
}

}  // namespace

// Matching is case-sensitive, so "EN" finds nothing while "enm" gives English. Without the
// fallback the caller must check for null.
std::unique_ptr<Resource> createResource(const std::string& languageCode,
                                         bool fallbackToEnglish) {
  const std::string& c = languageCode;
  if (beginsWith(c, "cs"))
    return std::make_unique<Resource_cs>();
  if (beginsWith(c, "el"))
    return std::make_unique<Resource_el>();
  if (beginsWith(c, "en"))
    return std::make_unique<Resource_en>();
  if (beginsWith(c, "es"))
    return std::make_unique<Resource_es>();
  if (beginsWith(c, "fr"))
    return std::make_unique<Resource_fr>();
  if (beginsWith(c, "de"))
    return std::make_unique<Resource_de>();
  // Both codes lead to the one class, which reports itself as "in".
  if (beginsWith(c, "id") || beginsWith(c, "in"))
    return std::make_unique<Resource_in>();
  if (beginsWith(c, "it"))
    return std::make_unique<Resource_it>();
  if (beginsWith(c, "ja"))
    return std::make_unique<Resource_ja>();
  if (beginsWith(c, "ko"))
    return std::make_unique<Resource_ko>();
  if (beginsWith(c, "lt"))
    return std::make_unique<Resource_lt>();
  if (beginsWith(c, "pl"))
    return std::make_unique<Resource_pl>();
  if (beginsWith(c, "pt"))
    return std::make_unique<Resource_pt>();
  if (beginsWith(c, "ru"))
    return std::make_unique<Resource_ru>();
  if (beginsWith(c, "sl"))
    return std::make_unique<Resource_sl>();
  if (beginsWith(c, "tr"))
    return std::make_unique<Resource_tr>();
  // Traditional Chinese before the bare language code that also matches.
  if (beginsWith(c, "zh_TW"))
    return std::make_unique<Resource_zh_TW>();
  if (beginsWith(c, "zh"))
    return std::make_unique<Resource_zh>();

  if (fallbackToEnglish) {
    debugLine("No resource found for language ", c, ", using default resource");
    return std::make_unique<Resource_en>();
  }
  debugLine("No resource found for language ", c);
  return nullptr;
}
