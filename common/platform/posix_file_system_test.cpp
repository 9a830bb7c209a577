// The file lock of an open file over POSIX, between opens of one process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A process that ends, however it ends, lets go of its lock.
TEST(PosixFile, AProcessThatEndsLetsGoOfItsLock) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    std::unique_ptr<File> f;
    const char c = takeLock(*fs, "RUN.LCK", &f) ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::pause();  // until killed
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  std::unique_ptr<File> mine;
  EXPECT_FALSE(takeLock(*fs, "RUN.LCK", &mine));
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(takeLock(*fs, "RUN.LCK", &mine));
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace vel
