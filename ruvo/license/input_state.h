// How the open of a file that is to be read turned out, and which failures
// of an open mean that nothing is there to read.
#ifndef RUVO_LICENSE_INPUT_STATE_H_
#define RUVO_LICENSE_INPUT_STATE_H_

/// How an input turned out: opened; not there (no entry, no permission, a
/// dangling or looping link, no regular file); or there but failed (an I/O
/// error, no descriptors left, no memory), which is never taken for absence.
enum class InputState { opened, absent, failed };

/// The state an open that failed with `error` (an errno value) leaves.
InputState inputStateAfter(int error);

#endif  // RUVO_LICENSE_INPUT_STATE_H_
