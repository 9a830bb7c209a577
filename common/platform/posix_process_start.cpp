// startProcess over POSIX: the standard descriptors, SIGPIPE and SIGXFSZ, and the
// answers to --help and --version, and standard error.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/platform/process_start.h"

namespace vel {
namespace {

// Opens /dev/null as fd when fd is not open. Descriptors are taken lowest
// first, so going through 0, 1, 2 in order gives each its own number.
void openOnNullWhenClosed(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  int null = ::open("/dev/null", O_RDWR);
  if (null >= 0 && null != fd) {
    ::dup2(null, fd);
    ::close(null);
  }
}

void writeAll(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    done += static_cast<size_t>(w);
  }
}

class StandardError : public ErrorOutput {
 public:
  void writeLine(std::string_view text) override {
    std::string line(text);
    line += '\n';
    writeAll(2, line);
  }
};

}  // namespace

ErrorOutput& standardError() {
  static StandardError errors;
  return errors;
}

int startProcess(int argc, char** argv, const ProgramInfo& info) {
  for (int fd = 0; fd <= 2; ++fd) openOnNullWhenClosed(fd);
  ::signal(SIGPIPE, SIG_IGN);
  // A file-size limit makes a write fail with EFBIG, a full disk to the
  // program, instead of ending it without a word.
  ::signal(SIGXFSZ, SIG_IGN);
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    writeAll(1, helpText(info));
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    writeAll(1, versionText(info));
    return 0;
  }
  return -1;
}

}  // namespace vel
