// Compiled with the settings of one part of ruvo: it includes the header
// that RUVO_PROBE_HEADER names, which builds only when that header belongs
// to the part itself or to a part below it.
#include RUVO_PROBE_HEADER
