// The host's drives: current drive, per-drive directories, absolute names.
#include "tools/bbshost/dos_drives.h"

#include <cctype>

#include "common/dos_path.h"

namespace vel {
namespace {

std::string joinDos(char drive, const std::vector<std::string>& components) {
  std::string s = std::string(1, drive) + ":\\";
  for (size_t i = 0; i < components.size(); ++i) s += (i ? "\\" : "") + components[i];
  return s;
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

DosDrives::DosDrives(FileSystem& files, char drive, std::vector<std::string> directory)
    : files_(&files), drive_(drive) {
  dirs_[drive_] = std::move(directory);
}

std::string DosDrives::directoryOf(char drive) const {
  auto it = dirs_.find(drive);
  return joinDos(drive, it == dirs_.end() ? std::vector<std::string>{} : it->second);
}

Status DosDrives::selectDrive(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const std::string root = std::string(1, letter) + ":";
  if (!files_->isDirectory(root)) return Status::failure(kPathNotFound, root);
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
  if (!files_->isDirectory(joinDos(drive, components))) return Status::failure(kPathNotFound, name);
  dirs_[drive] = components;
  return Status();
}

std::string DosDrives::absoluteName(const std::string& name) const {
  char drive;
  std::vector<std::string> components;
  absolute(name, &drive, &components);
  return joinDos(drive, components);
}

}  // namespace vel
