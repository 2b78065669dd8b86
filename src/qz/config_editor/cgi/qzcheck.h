// qzcheck.cgi: the configuration editor's gateway that has one keyword
// entry of the configuration or administration file judged by libqzrapi.
#ifndef SRC_QZ_CONFIG_EDITOR_CGI_QZCHECK_H_
#define SRC_QZ_CONFIG_EDITOR_CGI_QZCHECK_H_

#include <string>

/// Splits `input` at its first "=" into `key` and `value` (further "="
/// stay in the value). Returns 0, or -1 when `input` has no "=" or is 1024
/// characters or longer. Works in one static buffer: not reentrant.
int get_string_pair(const char* input, std::string& key, std::string& value);

/// The whole program: reads one of the two command-line forms, has the
/// entry judged and returns 0 (accepted or not judged here), -2 (rejected
/// by the library) or -1 (wrong invocation or unknown stanza type).
int qzcheckMain(int argc, char** argv);

#endif  // SRC_QZ_CONFIG_EDITOR_CGI_QZCHECK_H_
