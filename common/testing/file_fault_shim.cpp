// Test-only: preloaded into a built program (LD_PRELOAD), it kills the
// program, or fills its disk, at one chosen operation of its file system, so
// that process tests can stop a real program at every point that changes a
// file. VEL_TEST_FILE_FAULT chooses the point (see withFileFault in
// file_fault.h); without it, or with a setting it does not know, the library
// changes nothing.
//
// It counts, from the moment the program's main starts, the C library calls
// the POSIX file system makes for the program's data files:
//   - every open with the flags of one of its open modes (read; read and
//     write; create; append);
//   - every unlink and rename;
//   - every write, pwrite and fsync on a descriptor such an open returned.
// Left out, as they change no data file: a look at whether a file exists
// (access, no descriptor), the directory syncs after a rename or delete
// (opened O_DIRECTORY), the serial line and /dev/null (other flags), the
// screen and standard error (descriptors it did not open), and whatever the
// loader and the libraries do before main.
//
// At the chosen call, "kill@N" raises SIGKILL (a write after half of its
// bytes, any other call before it is made); "full@N" makes that call, when
// it is a write, and every write after it write half of its bytes and fail
// with ENOSPC, as a full disk does.
#undef _FORTIFY_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using MainFunction = int (*)(int, char**, char**);

// The fault chosen, read once main starts.
std::atomic<bool> counting{false};
bool killAtFault = false;
long faultAt = 0;
std::atomic<long> operations{0};
std::atomic<bool> diskFull{false};

// The descriptors the counted opens returned, still open.
constexpr int kMaxTracked = 65536;
std::atomic<bool> tracked[kMaxTracked];

bool isTracked(int fd) { return counting && fd >= 0 && fd < kMaxTracked && tracked[fd]; }
void setTracked(int fd, bool on) {
  if (fd >= 0 && fd < kMaxTracked) tracked[fd] = on;
}

void readSetting() {
  const char* setting = std::getenv("VEL_TEST_FILE_FAULT");
  if (setting == nullptr) return;
  const char* at = std::strchr(setting, '@');
  if (at == nullptr) return;
  const size_t kindLength = static_cast<size_t>(at - setting);
  const bool kill = kindLength == 4 && std::strncmp(setting, "kill", 4) == 0;
  const bool full = kindLength == 4 && std::strncmp(setting, "full", 4) == 0;
  const long n = std::strtol(at + 1, nullptr, 10);
  if ((!kill && !full) || n < 1) return;
  killAtFault = kill;
  faultAt = n;
  counting = true;
}

// A counted call other than a write starts.
void step() {
  if (!counting || ++operations != faultAt) return;
  if (killAtFault) ::raise(SIGKILL);
  diskFull = true;
}

// A counted write starts: true when it is to stop half done.
bool writeStops() {
  if (++operations == faultAt) {
    if (killAtFault) return true;
    diskFull = true;
  }
  return diskFull;
}

// The opens of the file system's four modes; every other open (a directory,
// the serial line, /dev/null) is left out.
bool isFileSystemOpen(int flags) {
  switch (flags & ~O_LARGEFILE) {
    case O_RDONLY | O_CLOEXEC:
    case O_RDWR | O_CREAT | O_CLOEXEC:
    case O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC:
    case O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC:
      return true;
    default:
      return false;
  }
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// A write of a counted descriptor stopped half done: killed there, or the
// disk full.
ssize_t halfDone(ssize_t half) {
  if (killAtFault) ::raise(SIGKILL);
  if (half < 0) return half;
  errno = ENOSPC;
  return -1;
}

// An open starts: true when it is counted (it is then stepped).
bool openCounts(int flags) {
  if (!counting || !isFileSystemOpen(flags)) return false;
  step();
  return true;
}

int opened(bool counted, int fd) {
  if (counted && fd >= 0) setTracked(fd, true);
  return fd;
}

mode_t modeArgument(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

// The program's main starts: from here on its calls are counted.
int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*rtldFini)(), void* stackEnd) {
  static MainFunction programMain = main;
  static const auto realStart =
      next<int (*)(MainFunction, int, char**, void (*)(), void (*)(), void (*)(), void*)>(
          "__libc_start_main");
  const MainFunction counted = [](int c, char** v, char** e) {
    readSetting();
    return programMain(c, v, e);
  };
  return realStart(counted, argc, argv, init, fini, rtldFini, stackEnd);
}

int open(const char* path, int flags, ...) {
  static const auto realOpen = next<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  const bool counted = openCounts(flags);
  return opened(counted, realOpen(path, flags, mode));
}

int open64(const char* path, int flags, ...) {
  static const auto realOpen = next<int (*)(const char*, int, ...)>("open64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  const bool counted = openCounts(flags);
  return opened(counted, realOpen(path, flags, mode));
}

int openat(int dirfd, const char* path, int flags, ...) {
  static const auto realOpenat = next<int (*)(int, const char*, int, ...)>("openat");
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  const bool counted = openCounts(flags);
  return opened(counted, realOpenat(dirfd, path, flags, mode));
}

int openat64(int dirfd, const char* path, int flags, ...) {
  static const auto realOpenat = next<int (*)(int, const char*, int, ...)>("openat64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  const bool counted = openCounts(flags);
  return opened(counted, realOpenat(dirfd, path, flags, mode));
}

int close(int fd) {
  static const auto realClose = next<int (*)(int)>("close");
  setTracked(fd, false);
  return realClose(fd);
}

ssize_t write(int fd, const void* data, size_t n) {
  static const auto realWrite = next<ssize_t (*)(int, const void*, size_t)>("write");
  if (!isTracked(fd) || !writeStops()) return realWrite(fd, data, n);
  return halfDone(realWrite(fd, data, n / 2));
}

ssize_t pwrite(int fd, const void* data, size_t n, off_t offset) {
  static const auto realPwrite = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (!isTracked(fd) || !writeStops()) return realPwrite(fd, data, n, offset);
  return halfDone(realPwrite(fd, data, n / 2, offset));
}

ssize_t pwrite64(int fd, const void* data, size_t n, off_t offset) {
  return pwrite(fd, data, n, offset);
}

int fsync(int fd) {
  static const auto realFsync = next<int (*)(int)>("fsync");
  if (isTracked(fd)) step();
  return realFsync(fd);
}

int unlink(const char* path) {
  static const auto realUnlink = next<int (*)(const char*)>("unlink");
  step();
  return realUnlink(path);
}

int rename(const char* from, const char* to) {
  static const auto realRename = next<int (*)(const char*, const char*)>("rename");
  step();
  return realRename(from, to);
}

}  // extern "C"
