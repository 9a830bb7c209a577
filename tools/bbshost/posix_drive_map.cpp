// The starting drive, from the drive map in the environment.
#include "tools/bbshost/posix_drive_map.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tools/bbshost/dos_drives.h"

namespace vel {
namespace {

// The Linux path with "." and ".." taken out and links followed, or empty.
std::string canonical(const std::string& path) {
  std::error_code ec;
  std::string s = std::filesystem::canonical(path, ec).string();
  return ec ? std::string() : s;
}

}  // namespace

Status startingDirectory(const std::string& linuxDir, char* drive, std::vector<std::string>* components) {
  const std::string here = canonical(linuxDir);
  if (here.empty()) return Status::failure(kPathNotFound, linuxDir);
  const std::vector<std::string> hereParts = splitPath(here, '/');
  size_t best = 0;
  bool found = false;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char* root = std::getenv((std::string("VEL_DRIVE_") + letter).c_str());
    if (!root || !*root) continue;
    const std::string mapped = canonical(root);
    if (mapped.empty()) continue;
    const std::vector<std::string> rootParts = splitPath(mapped, '/');
    if (rootParts.size() > hereParts.size()) continue;
    if (!std::equal(rootParts.begin(), rootParts.end(), hereParts.begin())) continue;
    if (found && rootParts.size() <= best) continue;
    found = true;
    best = rootParts.size();
    *drive = letter;
  }
  if (!found) return Status::failure(kPathNotFound, linuxDir);
  components->assign(hereParts.begin() + static_cast<long>(best), hereParts.end());
  return Status();
}

}  // namespace vel
