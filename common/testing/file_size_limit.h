// A full disk for a whole program: its command run with a limit on the size
// of every file it writes.
#ifndef VEL_COMMON_TESTING_FILE_SIZE_LIMIT_H
#define VEL_COMMON_TESTING_FILE_SIZE_LIMIT_H

#include <string>
#include <vector>

namespace vel::testing {

// argv run by the shell with every file limited to blocks of 512 bytes
// (RLIMIT_FSIZE, which also stops writes inside a file past the limit), and
// SIGXFSZ ignored so that a write past it fails with the error of a full disk
// instead of ending the program. For ChildOptions::argv; under clockAt,
// faketime sets up its clock before the limit holds.
inline std::vector<std::string> underFileSizeLimit(int blocks, const std::vector<std::string>& argv) {
  std::vector<std::string> out = {
      "/bin/sh", "-c", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\""};
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

}  // namespace vel::testing

#endif  // VEL_COMMON_TESTING_FILE_SIZE_LIMIT_H
