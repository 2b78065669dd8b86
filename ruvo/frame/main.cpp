// ruvo: shows the product's licence agreement and records its acceptance.
#include <cstdlib>

#include "options.h"
#include "run_sequence.h"

int main(int argc, char** argv) {
  // Help and version for a person at a shell, before the run, which needs a
  // licence set and a status directory.
  if (answerHelpOrVersion(argc, argv))
    return EXIT_SUCCESS;
  return runRuvo(argc, argv);
}
