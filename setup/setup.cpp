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
  } catch (const ProgramFailure&) {
    // The set-up program ends silently at its first failure.
    platform.console.flush();
    return 1;
  }
}

}  // namespace vel
