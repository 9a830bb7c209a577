// Command words of a batch line: the built-in commands, batch file names and
// the programs found in the host's program directories.
#ifndef VEL_TOOLS_BBSHOST_COMMAND_NAMES_H
#define VEL_TOOLS_BBSHOST_COMMAND_NAMES_H

#include <string>
#include <string_view>
#include <vector>

namespace vel {

enum class BuiltIn { kNone, kEcho, kRem, kCd, kCopy, kDel, kIf, kCommand, kCtty, kDrive };

// The built-in command a word names, without regard to case ("cd", "CHDIR",
// "ERASE", "COMMAND.COM", "d:").
BuiltIn builtInCommand(std::string_view word);

// Whether a word ends in ".BAT", without regard to case.
bool hasBatchExtension(std::string_view word);

// The program a word names: its last component with ".EXE" or ".COM" dropped,
// looked for in each directory in order with the programs' case-insensitive
// lookup. A word with a drive or a separator names no program (programs come
// only from the host's program directories). False when none is found.
bool findProgram(const std::string& word, const std::vector<std::string>& dirs,
                 std::string* path);

// The directories programs are taken from: the host's own directory, then
// each directory of a PATH-style list (empty entries skipped).
std::vector<std::string> programDirectories(const std::string& ownDir, const std::string& pathList);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_COMMAND_NAMES_H
