/*
 * Hands the command line to qzcheckMain and returns its result as the exit status.
 */
#include "qzcheck.h"

int main(int argc, char** argv) { return qzcheckMain(argc, argv); }
