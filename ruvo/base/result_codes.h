// The result codes of a run, which become the exit status of ruvo.
#ifndef RUVO_BASE_RESULT_CODES_H_
#define RUVO_BASE_RESULT_CODES_H_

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

/// Exit statuses of the check of a licence set (-check).
enum CheckResult {
  checkPassed = 0,            ///< Nothing found.
  checkFoundFaults = 1,       ///< A text would be shown or kept wrong.
  checkFoundDifferences = 2,  ///< Only differences from English.
};

#endif  // RUVO_BASE_RESULT_CODES_H_
