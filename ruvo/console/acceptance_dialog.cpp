#include "acceptance_dialog.h"

int runAcceptanceDialog(LicenseContext&) { return 3; }
