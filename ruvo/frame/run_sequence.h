// The run of ruvo from the environment and the command line to the result
// code that becomes the exit status.
#ifndef RUVO_FRAME_RUN_SEQUENCE_H_
#define RUVO_FRAME_RUN_SEQUENCE_H_

/// Result codes of a run.
enum ResultCode {
  resultDeclined = 3,
  resultPreset = 5,  ///< Reported by -t 5; never an exit status.
  resultAccepted = 9,
  resultLicenseMissing = 11,
  resultRecordingFailed = 15,
  resultMandatoryMissing = 17,
  resultOptionError = 18,
  resultStatusPathUncreatable = 20,
  resultStatusPathUnwritable = 21,
  resultBreakFailed = 23,
};

/// Runs ruvo once and returns its result code, the exit status of main.
int runRuvo(int argc, char** argv);

#endif  // RUVO_FRAME_RUN_SEQUENCE_H_
