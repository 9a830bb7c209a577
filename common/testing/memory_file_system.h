// A file system held in memory, for the fuzz targets and the tests: the files
// a program is given, looked up by DOS-style name without regard to case, and
// whatever the program writes beside them. No disk is touched, so a fuzz
// target runs thousands of inputs a second.
#ifndef VEL_COMMON_TESTING_MEMORY_FILE_SYSTEM_H
#define VEL_COMMON_TESTING_MEMORY_FILE_SYSTEM_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/file_system.h"

namespace vel::testing {

class MemoryFileSystem : public FileSystem {
 public:
  // Largest file a write may make (a full disk beyond it): keeps a fuzz
  // target's memory in bounds whatever record number the input leads the
  // program to.
  static constexpr uint64_t kDiskSize = 64 << 20;

  void put(const std::string& name, std::string bytes);
  // Once a drive is mapped, a name on any drive that is not fails as a path
  // that is not found; "X:" of a mapped drive is a directory.
  void mapDrive(char letter) { drives_ += letter; }
  // Every name that holds a file.
  std::vector<std::string> names() const;
  // The file's bytes; nullptr when it does not exist.
  const std::string* find(const std::string& name) const;

  Status open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) override;
  Status remove(const std::string& name) override;
  Status rename(const std::string& from, const std::string& to) override;
  Status probe(const std::string& name) override;
  // Directories are only parts of names here: any drive root is one, and
  // any name that another name lies under.
  Status makeDirectory(const std::string&) override { return Status(); }
  bool isDirectory(const std::string& name) override;

 private:
  static std::string key(const std::string& name);
  // False for a name on a drive that is not mapped while any drive is.
  bool onMappedDrive(const std::string& name) const;
  std::string drives_;
  std::map<std::string, std::shared_ptr<std::string>> files_;
};

}  // namespace vel::testing

#endif  // VEL_COMMON_TESTING_MEMORY_FILE_SYSTEM_H
