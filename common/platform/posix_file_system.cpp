// File system over POSIX: DOS-style names resolved through the drive map.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/dos_path.h"
#include "common/platform/posix_platform.h"

namespace vel {
namespace {

// Once this much more has been written to a file, what it holds starts going
// to the disk at once, in the background, instead of when the kernel gets
// round to it: the large writes are the whole files and long runs of lines
// that are synced soon after, and the sync then finds little left to wait
// for. A megabyte at a time, so that a file written 64 KiB at a time does not
// stop for the disk at every write.
constexpr size_t kWritebackAt = 1024 * 1024;

std::string directoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Syncs the directory that holds path; a file system that cannot sync a
// directory (EINVAL) keeps its names as it does.
Status syncDirectoryOf(const std::string& path, const std::string& name) {
  const int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::fromErrno(errno, name);
  const int synced = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (synced != 0 && error != EINVAL) return Status::fromErrno(error, name);
  return Status();
}

// Starts the writeback of every page of the file not yet on the disk.
void startWriteback(int fd) { ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE); }

bool isDirectoryPath(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of dir spelled like name, exactly or else case-insensitively.
bool findEntry(const std::string& dir, const std::string& name, std::string* found) {
  struct stat st;
  if (::lstat((dir + "/" + name).c_str(), &st) == 0) {
    *found = name;
    return true;
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  bool ok = false;
  while (struct dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      *found = e->d_name;
      ok = true;
      break;
    }
  }
  ::closedir(d);
  return ok;
}

class PosixFile : public File {
 public:
  explicit PosixFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~PosixFile() override { ::close(fd_); }

  Status read(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    *got = 0;
    auto* p = static_cast<char*>(buffer);
    while (*got < n) {
      ssize_t r = ::pread(fd_, p + *got, n - *got, static_cast<off_t>(offset + *got));
      if (r < 0) {
        if (errno == EINTR) continue;
        return Status::fromErrno(errno, name_);
      }
      if (r == 0) break;
      *got += static_cast<size_t>(r);
    }
    return Status();
  }

  Status write(uint64_t offset, const void* data, size_t n) override {
    auto* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < n) {
      ssize_t w = ::pwrite(fd_, p + done, n - done, static_cast<off_t>(offset + done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return Status::fromErrno(errno, name_);
      }
      done += static_cast<size_t>(w);
    }
    written(n);
    return Status();
  }

  Status append(const void* data, size_t n) override {
    auto* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < n) {
      ssize_t w = ::write(fd_, p + done, n - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        return Status::fromErrno(errno, name_);
      }
      done += static_cast<size_t>(w);
    }
    written(n);
    return Status();
  }

  Status size(uint64_t* bytes) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return Status::fromErrno(errno, name_);
    *bytes = static_cast<uint64_t>(st.st_size);
    return Status();
  }

  Status sync() override {
    if (::fsync(fd_) != 0) return Status::fromErrno(errno, name_);
    return Status();
  }

  Status lock() override { return setLock(F_WRLCK); }
  Status unlock() override { return setLock(F_UNLCK); }

  Status tryLock(bool* taken) override {
    // An open file description's lock: not given up when the process
    // closes another descriptor of the file, as a process's own lock is.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EACCES) {
        *taken = false;
        return Status();
      }
      return Status::fromErrno(errno, name_);
    }
    *taken = true;
    return Status();
  }

 private:
  void written(size_t n) {
    unwritten_ += n;
    if (unwritten_ < kWritebackAt) return;
    startWriteback(fd_);
    unwritten_ = 0;
  }

  Status setLock(short type) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // the whole file, however long it grows
    while (::fcntl(fd_, F_SETLKW, &fl) != 0) {
      if (errno == EINTR) continue;
      return Status::fromErrno(errno, name_);
    }
    return Status();
  }

  int fd_;
  std::string name_;
  size_t unwritten_ = 0;  // bytes written since the last start of writeback
};

class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(std::string base) : base_(std::move(base)) {}

  Status open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) override {
    std::string path;
    Status s = resolveDosName(base_, name, &path);
    if (!s.ok()) return s;
    // The process tests' file fault (common/testing/file_fault_shim.cpp)
    // knows the opens of the file system by these four sets of flags.
    int flags = O_CLOEXEC;
    switch (mode) {
      case OpenMode::kRead: flags |= O_RDONLY; break;
      case OpenMode::kReadWrite: flags |= O_RDWR | O_CREAT; break;
      case OpenMode::kCreate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
      case OpenMode::kAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    }
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return Status::fromErrno(errno, name);
    if (isDirectoryPath(path)) {
      ::close(fd);
      return Status::fromErrno(EISDIR, name);
    }
    *file = std::make_unique<PosixFile>(fd, name);
    return Status();
  }

  Status remove(const std::string& name) override {
    std::string path;
    Status s = resolveDosName(base_, name, &path);
    if (!s.ok()) return s;
    if (::unlink(path.c_str()) != 0) return Status::fromErrno(errno, name);
    return syncDirectoryOf(path, name);  // gone for good, as a rename is made for good
  }

  Status rename(const std::string& from, const std::string& to) override {
    std::string a, b;
    Status s = resolveDosName(base_, from, &a);
    if (!s.ok()) return s;
    s = resolveDosName(base_, to, &b);
    if (!s.ok()) return s;
    if (::rename(a.c_str(), b.c_str()) != 0) return Status::fromErrno(errno, from);
    // The new name is on disk when the call returns, as the file's bytes are
    // after a sync: the directories that changed are synced too, so that a
    // power loss cannot take a rename back once a program has gone on.
    s = syncDirectoryOf(b, to);
    if (s.ok() && directoryOf(a) != directoryOf(b)) s = syncDirectoryOf(a, from);
    return s;
  }

  Status makeDirectory(const std::string& name) override {
    std::string path;
    Status s = resolveDosName(base_, name, &path);
    if (!s.ok()) return s;
    if (isDirectoryPath(path)) return Status();
    if (::mkdir(path.c_str(), 0777) != 0) {
      const int e = errno;
      if (e == EEXIST && !isDirectoryPath(path))
        return Status::failure(kPathFileAccessError, name).withReason("a file of that name is there");
      if (e != EEXIST) return Status::fromErrno(e, name);
    }
    return syncDirectoryOf(path, name);
  }

  bool isDirectory(const std::string& name) override {
    std::string path;
    return resolveDosName(base_, name, &path).ok() && isDirectoryPath(path);
  }

  Status probe(const std::string& name) override {
    std::string path;
    Status s = resolveDosName(base_, name, &path);
    if (!s.ok()) return s;
    // A look holds no descriptor; the opens alone are the program's use of
    // its files.
    if (::access(path.c_str(), R_OK) != 0) return Status::fromErrno(errno, name);
    if (isDirectoryPath(path))
      return Status::fromErrno(EISDIR, name);
    return Status();
  }

 private:
  std::string base_;
};

}  // namespace

Status resolveDosName(const std::string& baseDir, const std::string& name, std::string* path) {
  if (name.empty()) return Status::failure(kBadFileName).withReason("no file name");
  // Linux would end the name at a NUL byte: another file than the one named.
  if (name.find('\0') != std::string::npos)
    return Status::failure(kBadFileName, name).withReason("a NUL byte in the name");
  DosPath p = parseDosPath(name);
  std::string dir;
  if (p.drive) {
    const std::string var = std::string("VEL_DRIVE_") + p.drive;
    const char* root = std::getenv(var.c_str());
    if (!root || !*root)
      return Status::failure(kPathNotFound, name)
          .withReason(std::string("drive ") + p.drive + ": is not mapped; set " + var);
    dir = root;
  } else {
    dir = p.rooted ? "" : baseDir;
  }
  if (p.components.empty()) {
    *path = dir.empty() ? "/" : dir;
    return Status();
  }
  if (!dir.empty() && !isDirectoryPath(dir))
    return Status::failure(kPathNotFound, name).withReason("no directory " + dir);
  for (size_t i = 0; i < p.components.size(); ++i) {
    const std::string& c = p.components[i];
    const bool last = i + 1 == p.components.size();
    std::string found = c;
    if (c != "." && c != "..") findEntry(dir.empty() ? "/" : dir, c, &found);
    dir += "/" + found;
    if (!last && !isDirectoryPath(dir))
      return Status::failure(kPathNotFound, name).withReason("no directory " + dir);
  }
  *path = dir;
  return Status();
}

std::unique_ptr<FileSystem> makePosixFileSystem(std::string baseDir) {
  return std::make_unique<PosixFileSystem>(std::move(baseDir));
}

}  // namespace vel
