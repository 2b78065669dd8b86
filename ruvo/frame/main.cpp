// ruvo: shows the product's licence agreement and records its acceptance.
#include "run_sequence.h"

int main(int argc, char** argv) { return runRuvo(argc, argv); }
