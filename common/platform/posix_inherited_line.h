// The inherited line over Linux: the descriptor that the host runner bbshost
// names in the environment variable VEL_LINE_FD.
#ifndef VEL_COMMON_PLATFORM_POSIX_INHERITED_LINE_H
#define VEL_COMMON_PLATFORM_POSIX_INHERITED_LINE_H

#include "common/platform/inherited_line.h"

namespace vel {

inline constexpr const char* kLineDescriptorVariable = "VEL_LINE_FD";

class PosixInheritedLine : public InheritedLine {
 public:
  // VEL_LINE_FD when it is nothing but decimal digits naming a descriptor
  // above 2 that is open in this process; otherwise 0. Descriptors 0 to 2 are
  // the program's own keyboard and screen, never the caller's line, and a
  // number naming no open descriptor would send the door to a handle it does
  // not have.
  int descriptor() override;
  bool isSocket() override;
};

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_POSIX_INHERITED_LINE_H
