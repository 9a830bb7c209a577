// The host's drives as DOS keeps them: a current drive, and for every drive
// its own current directory; names are turned into Linux paths through the
// drive map (VEL_DRIVE_<L>) and the programs' case-insensitive lookup.
#ifndef VEL_TOOLS_BBSHOST_DOS_DRIVES_H
#define VEL_TOOLS_BBSHOST_DOS_DRIVES_H

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"

namespace vel {

class DosDrives {
 public:
  // Starts on the drive whose mapped directory holds linuxDir (the longest
  // such mapping), in the DOS directory that corresponds to it; kPathNotFound
  // when no mapped drive holds it.
  static Status startAt(const std::string& linuxDir, DosDrives* drives);

  char currentDrive() const { return drive_; }
  // "C:\RBBS"; "C:\" at the root.
  std::string currentDirectory() const { return directoryOf(drive_); }
  // The current directory of drive (an upper-case letter): "D:\DOORS".
  std::string directoryOf(char drive) const;
  // The Linux directory that stands for the current DOS directory.
  Status currentLinuxDir(std::string* path) const;

  // X: makes X the current drive; kPathNotFound when X is not mapped.
  Status selectDrive(char letter);
  // CD name: "\DOORS", "DOORS", "..", "C:\DOORS" (changes drive C's own
  // directory, not the current drive); kPathNotFound when it is no directory.
  Status changeDirectory(const std::string& name);

  // The Linux path of a DOS name taken from the current drive and directory
  // (or the drive and directory it names).
  Status linuxPath(const std::string& name, std::string* path) const;

 private:
  // name as a drive letter and the components from that drive's root.
  void absolute(const std::string& name, char* drive, std::vector<std::string>* components) const;

  char drive_ = 'C';
  std::map<char, std::vector<std::string>> dirs_;
};

// The non-empty parts of text between separators ("/srv//bbs/" -> srv, bbs).
std::vector<std::string> splitPath(std::string_view text, char separator);

// Whether a Linux path names an existing directory.
bool isDirectoryPath(const std::string& path);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_DOS_DRIVES_H
