// The six files VELSETUP writes for a node: node configuration, TEST.BAT, the
// door batch file here and in the host's directory, DORINFO0.DEF, VELLATCH.
#ifndef VEL_SETUP_SETUP_FILES_H
#define VEL_SETUP_SETUP_FILES_H

#include <string>
#include <vector>

#include "common/platform/file_system.h"
#include "setup/setup_answers.h"

namespace vel {

// A text value for a line of the node configuration file: written as it is,
// or between double quotes when the field rule would not read it back whole
// (it holds a comma, or begins or ends with a blank).
std::string configText(const std::string& value);

// The lines of each text file, without line ends. The batch files need the
// drive and directory of a path; a path shorter than two characters has none
// and raises ProgramFailure (kIllegalFunctionCall).
std::vector<std::string> nodeConfigLines(const SetupAnswers& a);
std::vector<std::string> testBatchLines(const SetupAnswers& a);
std::vector<std::string> returnBatchLines(const SetupAnswers& a);  // in the doors directory
std::vector<std::string> hostBatchLines(const SetupAnswers& a);    // in the host's directory
std::vector<std::string> testDoorInfoLines(const SetupAnswers& a);

// rbbsPath + "\" + doorBatchName.
std::string hostBatchName(const SetupAnswers& a);

// Writes the six files in their order. Each text file replaces the one of
// an earlier set-up in one step (replaceTextFile), so a failure leaves that
// file as it was. VELLATCH keeps the lock records it has and gets free ones
// added up to the node count. The first failure raises ProgramFailure;
// files written before it stay as they are.
void writeSetupFiles(FileSystem& fs, const SetupAnswers& a);

}  // namespace vel

#endif  // VEL_SETUP_SETUP_FILES_H
