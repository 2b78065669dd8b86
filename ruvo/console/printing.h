// Printing of the licence agreement through the system's print commands.
#ifndef RUVO_CONSOLE_PRINTING_H_
#define RUVO_CONSOLE_PRINTING_H_

#include <ostream>

class LicenseContext;

/// Prints the agreement of the context's current language with lp, else
/// lpr; true when a print command accepted the file. When neither did, one
/// line on `errors` says what each command did.
bool printLicense(LicenseContext& context, std::ostream& errors);

#endif  // RUVO_CONSOLE_PRINTING_H_
