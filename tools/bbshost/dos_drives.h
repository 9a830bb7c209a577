// The host's drives as DOS keeps them: a current drive, and for every drive
// its own current directory; names are made absolute DOS names
// ("C:\DOORS\X.BAT") for the file system, which maps the drive letters
// (VEL_DRIVE_<L>) and finds names without regard to case.
#ifndef VEL_TOOLS_BBSHOST_DOS_DRIVES_H
#define VEL_TOOLS_BBSHOST_DOS_DRIVES_H

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "common/platform/file_system.h"

namespace vel {

class DosDrives {
 public:
  // Starts on drive (an upper-case letter) in the directory whose components
  // from the drive's root are given; every other drive at its root.
  DosDrives(FileSystem& files, char drive, std::vector<std::string> directory);

  FileSystem& files() const { return *files_; }
  char currentDrive() const { return drive_; }
  // "C:\RBBS"; "C:\" at the root.
  std::string currentDirectory() const { return directoryOf(drive_); }
  // The current directory of drive (an upper-case letter): "D:\DOORS".
  std::string directoryOf(char drive) const;

  // X: makes X the current drive; kPathNotFound when X: is no directory (a
  // drive that is not mapped).
  Status selectDrive(char letter);
  // CD name: "\DOORS", "DOORS", "..", "C:\DOORS" (changes drive C's own
  // directory, not the current drive); kPathNotFound when it is no directory.
  Status changeDirectory(const std::string& name);

  // name taken from the current drive and directory (or the drive and
  // directory it names) as an absolute DOS name, "." and ".." taken out.
  std::string absoluteName(const std::string& name) const;

 private:
  // name as a drive letter and the components from that drive's root.
  void absolute(const std::string& name, char* drive, std::vector<std::string>* components) const;

  FileSystem* files_;
  char drive_ = 'C';
  std::map<char, std::vector<std::string>> dirs_;
};

// The non-empty parts of text between separators ("/srv//bbs/" -> srv, bbs).
std::vector<std::string> splitPath(std::string_view text, char separator);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_DOS_DRIVES_H
