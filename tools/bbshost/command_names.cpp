// Command words: built-ins, batch names and program lookup.
#include "tools/bbshost/command_names.h"

#include <strings.h>

#include <filesystem>

#include "common/platform/posix_platform.h"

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
  size_t at = 0;
  while (at <= pathList.size()) {
    size_t end = pathList.find(':', at);
    if (end == std::string::npos) end = pathList.size();
    if (end > at) dirs.push_back(pathList.substr(at, end - at));
    at = end + 1;
  }
  return dirs;
}

}  // namespace vel
