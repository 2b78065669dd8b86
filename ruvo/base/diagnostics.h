// The trace that ruvo writes when diagnostics are on: one stream, one
// prefix, one line per message.
#ifndef RUVO_FRAME_DIAGNOSTICS_H_
#define RUVO_FRAME_DIAGNOSTICS_H_

#include <ostream>
#include <string>

#include <unicode/locid.h>

/// The stream diagnostics go to now: the debug file when it is open and
/// not failed, else standard error. Evaluated at every write.
std::ostream& debugOut();

/// The prefix of every diagnostic line, "DEBUG: ".
std::string debugPrefix();

/// Points the debug file at `name`, truncated and unbuffered; an empty name
/// closes it so that diagnostics go to standard error. Never fails visibly.
void openDebugFile(const std::string& name);

/// The separator that joins directory and file names, "/".
std::string pathSeparator();

/// Writes `message` as one diagnostic line (prefix, text, line end) while
/// diagnostics are on; builds nothing while they are off.
void debugLine(const char* message);
/// Writes `message` as one diagnostic line while diagnostics are on.
void debugLine(const std::string& message);

/// Writes the details of `loc` as diagnostic lines while diagnostics are on.
void dumpLocale(const icu::Locale& loc);

#endif  // RUVO_FRAME_DIAGNOSTICS_H_
