// File access by DOS-style names: open files, delete, rename, probe.
#ifndef VEL_COMMON_PLATFORM_FILE_SYSTEM_H
#define VEL_COMMON_PLATFORM_FILE_SYSTEM_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/failure.h"

namespace vel {

// An open file. Offsets count from 0.
class File {
 public:
  virtual ~File() = default;
  // Reads up to n bytes at offset; *got is less than n at the end of the file.
  virtual Status read(uint64_t offset, void* buffer, size_t n, size_t* got) = 0;
  virtual Status write(uint64_t offset, const void* data, size_t n) = 0;
  // Writes at the end of the file.
  virtual Status append(const void* data, size_t n) = 0;
  virtual Status size(uint64_t* bytes) = 0;
  // Makes what was written durable before the call returns.
  virtual Status sync() = 0;
  // Holds an exclusive lock on the whole file against other processes until
  // unlock or close; waits for another holder to let go.
  virtual Status lock() = 0;
  virtual Status unlock() = 0;
  // Takes an exclusive hold of the file for this open file without waiting:
  // *taken is false when another open of it holds one, in this process or
  // another. The hold lasts until the file is closed, and the system lets go
  // of it when the process ends, however it ends. A hold of its own kind: a
  // file is held this way or locked with lock(), not both.
  virtual Status tryHold(bool* taken) = 0;
};

enum class OpenMode {
  kRead,       // existing file, reading only
  kReadWrite,  // record access: a missing file is created, never truncated
  kCreate,     // created anew: an existing file is emptied
  kAppend,     // writes go to the end; a missing file is created
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual Status open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) = 0;
  // A removed or renamed name is durable when the call returns, as written
  // bytes are after File::sync: a power loss does not bring it back.
  virtual Status remove(const std::string& name) = 0;
  // Gives from the name to, replacing a file called to in one step.
  virtual Status rename(const std::string& from, const std::string& to) = 0;
  // ok when the file can be opened for reading; isNotFound when it does not
  // exist; any other failure (a missing directory, an unmapped drive) as is.
  virtual Status probe(const std::string& name) = 0;
};

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_FILE_SYSTEM_H
