// VELSETUP's run: the dialogue, the files, and its one failure policy.
#include "setup/setup.h"

#include "common/failure.h"
#include "setup/setup_answers.h"
#include "setup/setup_files.h"

namespace vel {

int runSetup(Platform& platform, const std::vector<std::string>& /*args*/) {
  try {
    SetupAnswers answers;
    if (askSetupAnswers(platform, &answers) != SetupChoice::kProceed) return 0;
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
