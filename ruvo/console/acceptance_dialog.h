// The acceptance dialog: the licence agreement page by page on the
// terminal, and the user's answer to it.
#ifndef RUVO_CONSOLE_ACCEPTANCE_DIALOG_H_
#define RUVO_CONSOLE_ACCEPTANCE_DIALOG_H_

class LicenseContext;

/// Shows the agreement of the context's language and asks for a decision:
/// 9 accepted, 3 declined (or no answer to be had), 11 licence text not
/// loaded, 23 a text not broken into lines.
int runAcceptanceDialog(LicenseContext& context);

#endif  // RUVO_CONSOLE_ACCEPTANCE_DIALOG_H_
