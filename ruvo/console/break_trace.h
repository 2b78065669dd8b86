// The trace of the text breaking, written while -debugBreakText is on.
#ifndef RUVO_CONSOLE_BREAK_TRACE_H_
#define RUVO_CONSOLE_BREAK_TRACE_H_

#include <unicode/umachine.h>

/// Writes the trace of one step of the breaking to the diagnostic stream: a
/// rule, then where the line being built begins (`start`), how far it has
/// been accepted (`end`) and the next break opportunity (`nextPos`).
void traceBreakStep(int start, int end, int nextPos);

/// Writes the trace of a line found to the diagnostic stream: `kind` is how
/// it ended (1 at a line feed, 2 at the width, 3 at the end of the text),
/// the `length` code units from `shown` what it shows.
void traceBrokenLine(int kind, const UChar* shown, int length);

#endif  // RUVO_CONSOLE_BREAK_TRACE_H_
