#include "break_trace.h"

#include <ostream>

#include <unicode/unistr.h>

#include "codepage_stream.h"
#include "diagnostics.h"

void traceBreakStep(int start, int end, int nextPos) {
  std::ostream& out = debugOut();
  out << debugPrefix() << "-------------------" << std::endl;
  out << debugPrefix() << "start   : " << start << std::endl;
  out << debugPrefix() << "end     : " << end << std::endl;
  out << debugPrefix() << "nextPos : " << nextPos << std::endl;
}

void traceBrokenLine(int kind, const UChar* shown, int length) {
  std::ostream& out = debugOut();
  out << debugPrefix() << "Got string " << kind << ": '";
  writeInDefaultCodepage(out, icu::UnicodeString(shown, length));
  out << "'" << std::endl;
}
