// The host's drives: current drive, per-drive directories, DOS names to paths.
#include "tools/bbshost/dos_drives.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "common/dos_path.h"
#include "common/platform/posix_platform.h"

namespace vel {
namespace {

std::string joinDos(char drive, const std::vector<std::string>& components) {
  std::string s = std::string(1, drive) + ":\\";
  for (size_t i = 0; i < components.size(); ++i) s += (i ? "\\" : "") + components[i];
  return s;
}

// The Linux path with "." and ".." taken out and links followed, or empty.
std::string canonical(const std::string& path) {
  std::error_code ec;
  std::string s = std::filesystem::canonical(path, ec).string();
  return ec ? std::string() : s;
}

}  // namespace

std::vector<std::string> splitPath(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(separator, at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at) parts.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

bool isDirectoryPath(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

Status DosDrives::startAt(const std::string& linuxDir, DosDrives* drives) {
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
    drives->drive_ = letter;
  }
  if (!found) return Status::failure(kPathNotFound, linuxDir);
  // Every other drive starts at its root.
  drives->dirs_.clear();
  drives->dirs_[drives->drive_].assign(hereParts.begin() + static_cast<long>(best), hereParts.end());
  return Status();
}

std::string DosDrives::directoryOf(char drive) const {
  auto it = dirs_.find(drive);
  return joinDos(drive, it == dirs_.end() ? std::vector<std::string>{} : it->second);
}

Status DosDrives::currentLinuxDir(std::string* path) const {
  return resolveDosName("", currentDirectory(), path);
}

Status DosDrives::selectDrive(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  std::string root;
  Status s = resolveDosName("", std::string(1, letter) + ":", &root);
  if (!s.ok()) return s;
  if (!isDirectoryPath(root)) return Status::failure(kPathNotFound, std::string(1, letter) + ":");
  drive_ = letter;
  return Status();
}

void DosDrives::absolute(const std::string& name, char* drive,
                         std::vector<std::string>* components) const {
  const DosPath p = parseDosPath(name);
  *drive = p.drive ? p.drive : drive_;
  components->clear();
  if (!p.rooted) {
    auto it = dirs_.find(*drive);
    if (it != dirs_.end()) *components = it->second;
  }
  for (const std::string& c : p.components) {
    if (c == ".") continue;
    if (c == "..") {
      if (!components->empty()) components->pop_back();
      continue;
    }
    components->push_back(c);
  }
}

Status DosDrives::changeDirectory(const std::string& name) {
  char drive;
  std::vector<std::string> components;
  absolute(name, &drive, &components);
  std::string path;
  Status s = resolveDosName("", joinDos(drive, components), &path);
  if (!s.ok()) return s;
  if (!isDirectoryPath(path)) return Status::failure(kPathNotFound, name);
  dirs_[drive] = components;
  return Status();
}

Status DosDrives::linuxPath(const std::string& name, std::string* path) const {
  char drive;
  std::vector<std::string> components;
  absolute(name, &drive, &components);
  return resolveDosName("", joinDos(drive, components), path);
}

}  // namespace vel
