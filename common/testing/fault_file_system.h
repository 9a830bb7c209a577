// File systems that fail on purpose, for the tests of what a program leaves
// behind: one that fails chosen operations with a failure code, and one that
// kills the whole process in the middle of the n-th change to a file.
#ifndef VEL_COMMON_TESTING_FAULT_FILE_SYSTEM_H
#define VEL_COMMON_TESTING_FAULT_FILE_SYSTEM_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/file_system.h"

namespace vel::testing {

// Wraps a file system and fails chosen operations, as a full disk or a
// write-protected file would. Every map is keyed by the name the program
// uses; an operation on a name not in its map goes to the inner file system.
class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}
  Status open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) override;
  Status remove(const std::string& name) override;
  Status rename(const std::string& from, const std::string& to) override;
  Status probe(const std::string& name) override { return inner_.probe(name); }
  Status makeDirectory(const std::string& name) override { return inner_.makeDirectory(name); }
  bool isDirectory(const std::string& name) override { return inner_.isDirectory(name); }

  std::map<std::string, int> failOpen;    // name -> failure code of the open
  std::map<std::string, int> failWrites;  // name -> failure code for every write and append
  std::map<std::string, int> failRemove;  // name -> failure code of the remove
  std::map<std::string, int> failRename;  // from-name -> failure code of the rename
  std::vector<std::string> opened;        // names in the order opened (failed opens too)

 private:
  FileSystem& inner_;
};

// Wraps a file system and kills the process with SIGKILL (no destructor runs,
// nothing is flushed or closed) at the killAt-th operation that changes a
// file, counting from 1: before an open, a rename or a remove; after the
// first half of a write; before an append or a sync. Once a write or append
// to lastFile begins, nothing more is counted or killed (empty: to the end).
// Run the program under it in a forked copy of the test (runForked in
// child_process.h).
class KillingFileSystem : public FileSystem {
 public:
  KillingFileSystem(FileSystem& inner, int killAt, std::string lastFile = {})
      : inner_(inner), killAt_(killAt), lastFile_(std::move(lastFile)) {}
  Status open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) override;
  Status remove(const std::string& name) override;
  Status rename(const std::string& from, const std::string& to) override;
  Status probe(const std::string& name) override { return inner_.probe(name); }
  Status makeDirectory(const std::string& name) override { return inner_.makeDirectory(name); }
  bool isDirectory(const std::string& name) override { return inner_.isDirectory(name); }

  // Counts one changing operation on name; kills the process when it is the
  // killAt-th. Called by the files this file system opens.
  void step(const std::string& name, bool isWrite);

 private:
  FileSystem& inner_;
  int killAt_;
  std::string lastFile_;
  int ops_ = 0;
  bool done_ = false;
};

}  // namespace vel::testing

#endif  // VEL_COMMON_TESTING_FAULT_FILE_SYSTEM_H
