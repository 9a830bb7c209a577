// Command words: built-ins, batch names and program lookup.
#include "tools/bbshost/command_names.h"

#include <strings.h>

#include <filesystem>

#include "common/platform/posix_platform.h"
#include "tools/bbshost/dos_drives.h"

namespace vel {
namespace {

bool sameWord(std::string_view a, const char* b) {
  return a.size() == std::char_traits<char>::length(b) &&
         ::strncasecmp(a.data(), b, a.size()) == 0;
}

bool endsWith(std::string_view word, const char* suffix) {
  const size_t n = std::char_traits<char>::length(suffix);
  return word.size() > n && ::strncasecmp(word.data() + word.size() - n, suffix, n) == 0;
}

}  // namespace

BuiltIn builtInCommand(std::string_view word) {
  if (sameWord(word, "ECHO")) return BuiltIn::kEcho;
  if (sameWord(word, "REM")) return BuiltIn::kRem;
  if (sameWord(word, "CD") || sameWord(word, "CHDIR")) return BuiltIn::kCd;
  if (sameWord(word, "COPY")) return BuiltIn::kCopy;
  if (sameWord(word, "DEL") || sameWord(word, "ERASE")) return BuiltIn::kDel;
  if (sameWord(word, "IF")) return BuiltIn::kIf;
  if (sameWord(word, "COMMAND") || sameWord(word, "COMMAND.COM")) return BuiltIn::kCommand;
  if (sameWord(word, "CTTY")) return BuiltIn::kCtty;
  if (word.size() == 2 && word[1] == ':' && std::isalpha(static_cast<unsigned char>(word[0])))
    return BuiltIn::kDrive;
  return BuiltIn::kNone;
}

bool hasBatchExtension(std::string_view word) { return endsWith(word, ".BAT"); }

bool findProgram(const std::string& word, const std::vector<std::string>& dirs,
                 std::string* path) {
  if (word.empty() || word.find_first_of(":\\/") != std::string::npos) return false;
  std::string name = word;
  if (endsWith(name, ".EXE") || endsWith(name, ".COM")) name.resize(name.size() - 4);
  if (name.empty() || name == "." || name == "..") return false;
  for (const std::string& dir : dirs) {
    std::string found;
    if (!resolveDosName(dir, name, &found).ok()) continue;
    std::error_code ec;
    if (std::filesystem::is_regular_file(found, ec)) {
      *path = found;
      return true;
    }
  }
  return false;
}

std::vector<std::string> programDirectories(const std::string& ownDir,
                                            const std::string& pathList) {
  std::vector<std::string> dirs;
  if (!ownDir.empty()) dirs.push_back(ownDir);
  for (std::string& dir : splitPath(pathList, ':')) dirs.push_back(std::move(dir));
  return dirs;
}

}  // namespace vel
