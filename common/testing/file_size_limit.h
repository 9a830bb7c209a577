// A full disk for a whole program: its command run with a limit on the size
// of every file it writes.
#ifndef VEL_COMMON_TESTING_FILE_SIZE_LIMIT_H
#define VEL_COMMON_TESTING_FILE_SIZE_LIMIT_H

#include <string>
#include <vector>

namespace vel::testing {

// argv run by the shell with every file limited to blocks of 512 bytes
// (RLIMIT_FSIZE, which also stops writes inside a file past the limit). The
// programs ignore SIGXFSZ themselves, so that a write past the limit fails
// with the error of a full disk instead of ending them; the limit is set here
// with the signal's default action in force. For ChildOptions::argv; under
// clockAt, faketime sets up its clock before the limit holds.
inline std::vector<std::string> underFileSizeLimit(int blocks, const std::vector<std::string>& argv) {
  std::vector<std::string> out = {
      "/bin/sh", "-c", "trap - XFSZ; ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\""};
  out.insert(out.end(), argv.begin(), argv.end());
  return out;
}

}  // namespace vel::testing

#endif  // VEL_COMMON_TESTING_FILE_SIZE_LIMIT_H
