// A file system held in memory for the fuzz targets: the files a target is
// fed, looked up by DOS-style name without regard to case, and whatever the
// program under test writes beside them. No disk is touched, so a target runs
// thousands of inputs a second.
#ifndef VEL_FUZZ_MEMORY_FILE_SYSTEM_H
#define VEL_FUZZ_MEMORY_FILE_SYSTEM_H

#include <map>
#include <memory>
#include <string>

#include "common/platform/file_system.h"

namespace vel::fuzzing {

class MemoryFileSystem : public FileSystem {
 public:
  // Largest file a write may make (a full disk beyond it): keeps a target's
  // memory in bounds whatever record number the input leads the program to.
  static constexpr uint64_t kDiskSize = 64 << 20;

  void put(const std::string& name, std::string bytes);
  // The file's bytes; nullptr when it does not exist.
  const std::string* find(const std::string& name) const;

  Status open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) override;
  Status remove(const std::string& name) override;
  Status rename(const std::string& from, const std::string& to) override;
  Status probe(const std::string& name) override;

 private:
  static std::string key(const std::string& name);
  std::map<std::string, std::shared_ptr<std::string>> files_;
};

}  // namespace vel::fuzzing

#endif  // VEL_FUZZ_MEMORY_FILE_SYSTEM_H
