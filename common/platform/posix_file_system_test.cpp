// The file system over POSIX: a file's hold, against other opens of it in the
// same process and in another one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"

namespace vel {
namespace {

std::unique_ptr<File> openHeld(FileSystem& fs, bool* taken) {
  std::unique_ptr<File> f;
  EXPECT_TRUE(fs.open("RUN.LCK", OpenMode::kReadWrite, &f).ok());
  EXPECT_TRUE(f->tryHold(taken).ok());
  return f;
}

TEST(PosixFile, OneOpenAtATimeHoldsAFile) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  bool first = false, second = true;
  auto a = openHeld(*fs, &first);
  auto b = openHeld(*fs, &second);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  // Another open of the file closed in between does not let go of it.
  openHeld(*fs, &second).reset();
  EXPECT_FALSE(second);
  a.reset();
  b = openHeld(*fs, &second);
  EXPECT_TRUE(second);
  b.reset();

  // A process that ends, however it ends, lets go of its hold.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    bool held = false;
    auto f = openHeld(*fs, &held);
    const char c = held ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::pause();  // until killed
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  openHeld(*fs, &second).reset();
  EXPECT_FALSE(second);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  openHeld(*fs, &second).reset();
  EXPECT_TRUE(second);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace vel
