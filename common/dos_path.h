// DOS-style names: an optional drive letter and colon, then components
// separated by "\" (or "/").
#ifndef VEL_COMMON_DOS_PATH_H
#define VEL_COMMON_DOS_PATH_H

#include <string>
#include <string_view>
#include <vector>

namespace vel {

struct DosPath {
  char drive = 0;       // upper-case drive letter, 0 when the name has none
  bool rooted = false;  // begins with a separator: from the drive's root
  std::vector<std::string> components;
};

// "C:\RBBS\MESSAGES" -> drive C, rooted, {RBBS, MESSAGES}. A bare "X:" is the
// root of drive X. Empty components (doubled separators) are dropped.
DosPath parseDosPath(std::string_view name);

// The directory part of a name: everything up to and including its last
// backslash; empty when it holds none.
std::string directoryPart(std::string_view name);

// The work file beside name, where its new form is written before it is
// renamed over name: the last part's extension becomes "$$$"
// (C:\RBBS\BULLET.TXT -> C:\RBBS\BULLET.$$$, BULLET -> BULLET.$$$).
std::string workFileName(const std::string& name);

}  // namespace vel

#endif  // VEL_COMMON_DOS_PATH_H
