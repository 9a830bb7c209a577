// Fuzz target: any bytes on the local keyboard's standard input (a pipe, as
// when the sysop's answers come from a file), read as single keys and as
// typed lines: every key takes at least one byte, every line at most the
// bytes there are, and the end of the input is seen.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/platform/posix_terminal.h"

namespace {

// A pipe holding bytes and then its end; the read side is returned.
int pipeWith(const uint8_t* data, size_t size) {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) __builtin_trap();
  ::fcntl(p[1], F_SETPIPE_SZ, 1 << 20);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(p[1], data + done, size - done);
    if (n <= 0) __builtin_trap();
    done += static_cast<size_t>(n);
  }
  ::close(p[1]);
  return p[0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int screen = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  {
    const int fd = pipeWith(data, size);
    vel::PosixConsole console(screen);
    vel::PosixKeyboard keys(console, fd);
    size_t got = 0;
    for (;;) {
      if (keys.readKey()) {
        if (++got > size) __builtin_trap();
      } else if (keys.inputEnded()) {
        break;
      }
    }
    ::close(fd);
  }
  {
    const int fd = pipeWith(data, size);
    vel::PosixConsole console(screen);
    vel::PosixKeyboard lines(console, fd);
    std::string line;
    size_t taken = 0;
    while (lines.readLine(&line)) {
      taken += line.size() + 1;
      if (taken > size + 1) __builtin_trap();
    }
    ::close(fd);
  }
  return 0;
}
