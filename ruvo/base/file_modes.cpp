#include "file_modes.h"

// As mkdir and fopen create them: the umask decides what others may do.
const mode_t directoryMode = 0755;
const mode_t fileMode = 0666;
