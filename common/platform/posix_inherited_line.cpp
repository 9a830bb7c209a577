// Reading VEL_LINE_FD and probing the descriptor it names.
#include "common/platform/posix_inherited_line.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace vel {

int PosixInheritedLine::descriptor() {
  const char* text = std::getenv(kLineDescriptorVariable);
  if (text == nullptr || *text == '\0') return 0;
  long long fd = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return 0;
    fd = fd * 10 + (*p - '0');
    if (fd > INT_MAX) return 0;
  }
  if (fd <= 2) return 0;
  if (::fcntl(static_cast<int>(fd), F_GETFD) == -1) return 0;
  return static_cast<int>(fd);
}

bool PosixInheritedLine::isSocket() {
  const int fd = descriptor();
  struct stat st;
  return fd > 0 && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace vel
