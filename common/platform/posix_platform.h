// The real platform over Linux: the local terminal, the serial line named by
// VEL_COMn, the system clock and the file system with the drive map.
#ifndef VEL_COMMON_PLATFORM_POSIX_PLATFORM_H
#define VEL_COMMON_PLATFORM_POSIX_PLATFORM_H

#include <memory>
#include <string>

#include "common/platform/platform.h"

namespace vel {

// Files by DOS-style names: drive letters through VEL_DRIVE_<L>, "\" and "/",
// case-insensitive match of existing components. A name without a drive is
// relative to baseDir; one that begins with a separator is from "/".
std::unique_ptr<FileSystem> makePosixFileSystem(std::string baseDir = ".");

// Resolves a DOS-style name to a Linux path (kPathNotFound for an unmapped
// drive or a missing directory; the last component may not exist).
Status resolveDosName(const std::string& baseDir, const std::string& name, std::string* path);

class PosixPlatform {
 public:
  PosixPlatform();
  ~PosixPlatform();  // flushes the screen and restores the terminal
  Platform& platform();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_POSIX_PLATFORM_H
