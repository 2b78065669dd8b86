/*
 * Writes the positions and finished lines of the text breaking as prefixed diagnostic lines;
 * neither function tests a switch, so the caller decides when to trace.
 */
#include "break_trace.h"

#include <ostream>

#include <unicode/unistr.h>
#include <unicode/ustream.h>

#include "diagnostics.h"

void traceBreakStep(int start, int end, int nextPos) {
  std::ostream& out = debugOut();
  out << debugPrefix() << "-------------------" << std::endl;
  out << debugPrefix() << "start   : " << start << std::endl;
  out << debugPrefix() << "end     : " << end << std::endl;
  out << debugPrefix() << "nextPos : " << nextPos << std::endl;
}

void traceBrokenLine(int kind, const UChar* shown, int length) {
  // The length bounds the text, so `shown` needs no terminator.
  debugOut() << debugPrefix() << "Got string " << kind << ": '"
             << icu::UnicodeString(shown, length) << "'" << std::endl;
}
