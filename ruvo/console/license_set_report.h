// The report of ruvo -check: the check of a licence set completed with the
// breaking of each language's text, one line for each finding and a
// summary, and the exit status that tells faults from differences.
#ifndef RUVO_CONSOLE_LICENSE_SET_REPORT_H_
#define RUVO_CONSOLE_LICENSE_SET_REPORT_H_

#include <ostream>
#include <string>

#include "license_set_check.h"

/// Adds to each agreement of `set` the fault of a dialog text (agreement
/// and information) that cannot be broken into lines for its language's
/// locale, which would end the dialog with 23.
void findBreakingFaults(CheckedLicenseSet& set);

/// Writes the findings of `set`, one line each ("LA_de: paragraph 3, line
/// 12, column 5: ..."), in the order of the set, then the summary line
/// naming `licensePath`. Returns checkPassed, checkFoundFaults (a fault,
/// with or without differences) or checkFoundDifferences.
int writeLicenseSetReport(const CheckedLicenseSet& set,
                          const std::string& licensePath, std::ostream& out);

/// Checks the licence set of `languageSet` in `licensePath` and writes its
/// report to `out`; returns what writeLicenseSetReport returns.
int reportLicenseSet(const std::string& licensePath, int languageSet,
                     std::ostream& out);

#endif  // RUVO_CONSOLE_LICENSE_SET_REPORT_H_
