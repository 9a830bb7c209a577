// The file lock of an open file over POSIX, between opens of one process.
#include <gtest/gtest.h>

#include <memory>

#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"

namespace vel {
namespace {

// Takes the lock of a new open of name: whether it was taken, and the open.
bool takeLock(FileSystem& fs, const std::string& name, std::unique_ptr<File>* file) {
  bool taken = false;
  EXPECT_TRUE(fs.open(name, OpenMode::kReadWrite, file).ok());
  EXPECT_TRUE((*file)->tryLock(&taken).ok());
  return taken;
}

// The lock is the open file's: another open is refused, in the same process
// too, and closing a third open of the file does not let it go.
TEST(PosixFile, TryLockHoldsTheFileForOneOpenUntilItCloses) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  std::unique_ptr<File> first, second, third;
  ASSERT_TRUE(takeLock(*fs, "HOLD.LCK", &first));
  EXPECT_FALSE(takeLock(*fs, "HOLD.LCK", &second));
  ASSERT_TRUE(fs->open("HOLD.LCK", OpenMode::kRead, &third).ok());
  third.reset();
  EXPECT_FALSE(takeLock(*fs, "hold.lck", &second));  // the same file by another spelling
  first.reset();
  EXPECT_TRUE(takeLock(*fs, "HOLD.LCK", &second));
  EXPECT_EQ(dir.files(), (std::map<std::string, std::string>{{"HOLD.LCK", ""}}));
}

}  // namespace
}  // namespace vel
