// DOS-style name parsing.
#include "common/dos_path.h"

namespace vel {

DosPath parseDosPath(std::string_view name) {
  DosPath p;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    p.drive = static_cast<char>(name[0] & ~0x20);
    name.remove_prefix(2);
    if (name.empty()) p.rooted = true;
  }
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) p.rooted = true;
  std::string part;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) p.components.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) p.components.push_back(part);
  return p;
}

std::string directoryPart(std::string_view name) {
  size_t last = name.rfind('\\');
  return last == std::string_view::npos ? std::string() : std::string(name.substr(0, last + 1));
}

std::string workFileName(const std::string& name) {
  const size_t part = name.find_last_of("\\/:");
  const size_t start = part == std::string::npos ? 0 : part + 1;
  const size_t dot = name.find('.', start);
  return name.substr(0, dot) + ".$$$";
}

}  // namespace vel
