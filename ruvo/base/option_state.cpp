/*
 * Defines the option variables with the values they hold until something sets them: without
 * -langset, for example, langsetArg stays 5.
 */
#include "option_state.h"

char ruvoOptions[3] = {0, 0, 0};
const std::string toolVersion("v1.2-0");
std::string licensePathArg;
std::string statusPathArg;
std::string masterPathArg;
bool masterPathGiven = false;
std::string setlangArg;
bool statusPreset = false;
bool showExitCode = false;
bool askIfChanged = false;
bool licenseSetCheck = false;
int langsetArg = defaultLanguageSet;
std::string cmdOutputFilename;
std::string dimOutputFilename;
