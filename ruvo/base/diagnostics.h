// The trace that ruvo writes when diagnostics are on: one stream, one
// prefix, one line per message.
#ifndef RUVO_BASE_DIAGNOSTICS_H_
#define RUVO_BASE_DIAGNOSTICS_H_

#include <ostream>
#include <string>

#include <unicode/locid.h>

#include "option_state.h"

/// The stream diagnostics go to now: the debug file when it is open and
/// not failed, else standard error. Evaluated at every write.
std::ostream& debugOut();

/// The prefix of every diagnostic line, "DEBUG: ".
std::string debugPrefix();

/// Points the debug file at `name`, truncated and unbuffered; an empty name,
/// or a name where no regular file can be written (a link, a FIFO), leaves
/// diagnostics on standard error. Never fails visibly.
void openDebugFile(const std::string& name);

/// The separator that joins directory and file names, "/".
std::string pathSeparator();

/// Writes `pieces` as one diagnostic line (prefix, the pieces in order, line
/// end) while diagnostics are on; formats nothing while they are off.
template <typename... Pieces>
void debugLine(const Pieces&... pieces) {
  if (!diagnosticsOn())
    return;
  std::ostream& out = debugOut();
  out << debugPrefix();
  (out << ... << pieces);
  out << std::endl;
}

/// Writes the details of `loc` as diagnostic lines while diagnostics are on.
void dumpLocale(const icu::Locale& loc);

#endif  // RUVO_BASE_DIAGNOSTICS_H_
