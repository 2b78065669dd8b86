// The run of ruvo from the environment and the command line to the result
// code that becomes the exit status.
#ifndef RUVO_FRAME_RUN_SEQUENCE_H_
#define RUVO_FRAME_RUN_SEQUENCE_H_

#include "result_codes.h"

/// Runs ruvo once and returns its result code, the exit status of main.
int runRuvo(int argc, char** argv);

#endif  // RUVO_FRAME_RUN_SEQUENCE_H_
