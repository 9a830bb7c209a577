// VELSETUP's run: the dialogue, the files, and its one failure policy.
#include "setup/setup.h"

#include "common/failure.h"
#include "setup/setup_answers.h"
#include "setup/setup_files.h"

namespace vel {

int runSetup(Platform& platform, const std::vector<std::string>& /*args*/) {
  try {
    SetupAnswers answers;
    switch (askSetupAnswers(platform, &answers)) {
      case SetupChoice::kDeclined:
        return 0;
      case SetupChoice::kEnded:
        // Answers piped from a file that stops short set up nothing: a
        // script must not take that for a node set up.
        platform.console.flush();
        platform.errors.writeLine(
            "VELSETUP: the answers ended before the last question; nothing was written");
        return 1;
      case SetupChoice::kProceed:
        break;
    }
    writeSetupFiles(platform.files, answers);
    return 0;
  } catch (const ProgramFailure& failure) {
    // The set-up program ends silently on its screen at its first failure;
    // standard error says what failed.
    platform.console.flush();
    platform.errors.writeLine(failureLine("VELSETUP", failure.status));
    return 1;
  }
}

}  // namespace vel
