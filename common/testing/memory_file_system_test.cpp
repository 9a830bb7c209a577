// The file system in memory that the fuzz targets run programs on: names,
// drives and the effects of each operation as a program sees them.
#include "common/testing/memory_file_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace vel::testing {
namespace {

std::map<std::string, std::string> allFiles(const MemoryFileSystem& fs) {
  std::map<std::string, std::string> all;
  for (const std::string& name : fs.names()) all[name] = *fs.find(name);
  return all;
}

Status writeFile(MemoryFileSystem& fs, const std::string& name, OpenMode mode,
                 uint64_t offset, const std::string& bytes) {
  std::unique_ptr<File> f;
  Status s = fs.open(name, mode, &f);
  if (!s.ok()) return s;
  return mode == OpenMode::kAppend ? f->append(bytes.data(), bytes.size())
                                   : f->write(offset, bytes.data(), bytes.size());
}

// Each operation on drive C: (mapped) holding C:\RBBS\DORINFO1.DEF = "JOHN":
// its failure code (0: ok) and every file afterwards, under the names the
// file system keeps (upper case, backslashes).
TEST(MemoryFileSystem, OperationsByDosName) {
  const std::map<std::string, std::string> untouched = {{"C:\\RBBS\\DORINFO1.DEF", "JOHN"}};
  const struct {
    const char* what;
    std::function<Status(MemoryFileSystem&)> operation;
    int code;
    std::map<std::string, std::string> after;
  } cases[] = {
      {"a name in other case and slashes is the same file",
       [](auto& fs) { return writeFile(fs, "c:/rbbs/dorinfo1.def", OpenMode::kReadWrite, 4, "!"); },
       0, {{"C:\\RBBS\\DORINFO1.DEF", "JOHN!"}}},
      {"record access past the end fills with zero bytes",
       [](auto& fs) { return writeFile(fs, "C:\\RBBS\\DORINFO1.DEF", OpenMode::kReadWrite, 6, "X"); },
       0, {{"C:\\RBBS\\DORINFO1.DEF", std::string("JOHN\0\0X", 7)}}},
      {"create empties the file first",
       [](auto& fs) { return writeFile(fs, "C:\\RBBS\\DORINFO1.DEF", OpenMode::kCreate, 0, "AB"); },
       0, {{"C:\\RBBS\\DORINFO1.DEF", "AB"}}},
      {"append writes at the end",
       [](auto& fs) { return writeFile(fs, "C:\\RBBS\\DORINFO1.DEF", OpenMode::kAppend, 0, "\r\n"); },
       0, {{"C:\\RBBS\\DORINFO1.DEF", "JOHN\r\n"}}},
      {"a file opened for reading takes no write",
       [](auto& fs) { return writeFile(fs, "C:\\RBBS\\DORINFO1.DEF", OpenMode::kRead, 0, "X"); },
       kPermissionDenied, untouched},
      {"a write beyond the disk's size is a full disk",
       [](auto& fs) {
         return writeFile(fs, "C:\\BIG", OpenMode::kReadWrite, MemoryFileSystem::kDiskSize, "X");
       },
       kDiskFull, {{"C:\\BIG", ""}, {"C:\\RBBS\\DORINFO1.DEF", "JOHN"}}},
      {"reading a missing file",
       [](auto& fs) { return writeFile(fs, "C:\\RBBS\\NONE", OpenMode::kRead, 0, ""); },
       kFileNotFound, untouched},
      {"a drive that is not mapped",
       [](auto& fs) { return writeFile(fs, "D:\\NEW", OpenMode::kCreate, 0, "X"); },
       kPathNotFound, untouched},
      {"an empty name", [](auto& fs) { return fs.probe(""); }, kBadFileName, untouched},
      {"rename replaces the file it names",
       [](auto& fs) {
         fs.put("C:\\RBBS\\OLD.DEF", "OLD");
         return fs.rename("C:\\RBBS\\DORINFO1.DEF", "c:\\rbbs\\old.def");
       },
       0, {{"C:\\RBBS\\OLD.DEF", "JOHN"}}},
      {"rename of a missing file", [](auto& fs) { return fs.rename("C:\\NONE", "C:\\B"); },
       kFileNotFound, untouched},
      {"remove", [](auto& fs) { return fs.remove("C:\\RBBS\\dorinfo1.def"); }, 0, {}},
      {"remove of a missing file", [](auto& fs) { return fs.remove("C:\\NONE"); },
       kFileNotFound, untouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.mapDrive('C');
    fs.put("C:\\RBBS\\DORINFO1.DEF", "JOHN");
    EXPECT_EQ(c.operation(fs).code(), c.code);
    EXPECT_EQ(allFiles(fs), c.after);
  }
}

TEST(MemoryFileSystem, DirectoriesAreTheDriveRootsAndWhatNamesLieUnder) {
  MemoryFileSystem fs;
  fs.mapDrive('C');
  fs.put("C:\\RBBS\\MESSAGES", "M");
  const struct {
    const char* name;
    bool directory;
  } cases[] = {
      {"C:", true},        {"c:\\rbbs", true},  {"C:\\RBBS\\", true}, {"C:\\RBBS\\MESSAGES", false},
      {"C:\\RBB", false},  {"D:", false},       {"D:\\RBBS", false},
  };
  for (const auto& c : cases) EXPECT_EQ(fs.isDirectory(c.name), c.directory) << c.name;
}

// Without a mapped drive a drive letter is only part of a name: no name
// fails for its drive.
TEST(MemoryFileSystem, NoMappedDriveTakesAnyName) {
  MemoryFileSystem fs;
  fs.put("VELNODE1.DEF", "DOORS1.BAT\r\n");
  EXPECT_TRUE(fs.probe("velnode1.def").ok());
  EXPECT_TRUE(fs.probe("Q:\\VELNODE1.DEF").isNotFound());
  EXPECT_FALSE(fs.isDirectory("Q:"));
}

}  // namespace
}  // namespace vel::testing
