// Test-only preload library for the crash tests of VELEDIT: it counts the
// calls that change files (pwrite and write on regular files, fsync, rename,
// unlink) and kills the process with SIGKILL at a chosen one.
//   VEL_CRASH_BEFORE=N  dies at call N, before it (a write of N is torn: half
//                       its bytes reach the file first)
//   VEL_CRASH_AFTER=N   dies just after call N has returned
//   VEL_CRASH_LOG=path  appends one line per counted call
// Without these variables every call goes through unchanged.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int gCalls = 0;

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int envNumber(const char* name) {
  const char* v = ::getenv(name);
  return v ? ::atoi(v) : 0;
}

bool regularFile(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

void logCall(const char* what) {
  if (const char* path = ::getenv("VEL_CRASH_LOG")) {
    if (FILE* f = ::fopen(path, "a")) {
      ::fprintf(f, "%d %s\n", gCalls, what);
      ::fclose(f);
    }
  }
}

// Counts a call; true when the process is to die before it.
bool dieBefore(const char* what) {
  ++gCalls;
  logCall(what);
  return gCalls == envNumber("VEL_CRASH_BEFORE");
}

void maybeDieAfter() {
  if (gCalls == envNumber("VEL_CRASH_AFTER")) ::raise(SIGKILL);
}

}  // namespace

extern "C" {

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (!regularFile(fd)) return real(fd, buf, n, offset);
  if (dieBefore("pwrite")) {
    real(fd, buf, n / 2, offset);
    ::raise(SIGKILL);
  }
  ssize_t r = real(fd, buf, n, offset);
  maybeDieAfter();
  return r;
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off_t offset) {
  return pwrite(fd, buf, n, offset);
}

ssize_t write(int fd, const void* buf, size_t n) {
  static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  if (!regularFile(fd)) return real(fd, buf, n);
  if (dieBefore("write")) {
    real(fd, buf, n / 2);
    ::raise(SIGKILL);
  }
  ssize_t r = real(fd, buf, n);
  maybeDieAfter();
  return r;
}

int fsync(int fd) {
  static auto real = next<int (*)(int)>("fsync");
  if (dieBefore("fsync")) ::raise(SIGKILL);
  int r = real(fd);
  maybeDieAfter();
  return r;
}

int rename(const char* from, const char* to) {
  static auto real = next<int (*)(const char*, const char*)>("rename");
  if (dieBefore("rename")) ::raise(SIGKILL);
  int r = real(from, to);
  maybeDieAfter();
  return r;
}

int unlink(const char* path) {
  static auto real = next<int (*)(const char*)>("unlink");
  if (dieBefore("unlink")) ::raise(SIGKILL);
  int r = real(path);
  maybeDieAfter();
  return r;
}

}  // extern "C"
