// VELEDIT killed with SIGKILL during a deletion and during a sort: at every
// operation that changes a file (in a forked copy of the test, through the
// killing file system), and at spread moments of the real program's sort.
// Afterwards the door menu file holds every door exactly once, in the old
// order or the new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "common/platform/posix_platform.h"
#include "common/testing/child_process.h"
#include "common/testing/fakes.h"
#include "common/testing/fault_file_system.h"
#include "editor/door_changes.h"
#include "editor/run_editor.h"
#include "editor/veledit_session.h"

namespace vel {
namespace {

using testing::EditorSession;
using testing::TempDir;

std::string door(const std::string& description, char security) {
  std::string d = std::string(1, security) + '\0' + description;
  d.resize(64, ' ');
  d += std::string(4, '\0') + std::string(36, ' ');
  return d;
}

struct Operation {
  const char* name;
  const char* keys;  // node 1, the menu item and its answers, the end
  std::string before;
  std::string after;
};

std::vector<Operation> operations() {
  const std::string e = door("ECHO", 1), c = door("CHARLIE", 2), a = door("ALPHA", 3),
                    d = door("DELTA", 4), b = door("BRAVO", 5), a2 = door("ALPHA", 6);
  return {
      {"delete door 2 of 5", "1\r3\r2\ry\r7\r", e + c + a + d + b, e + a + d + b},
      {"sort of 6", "1\r5\r7\r", e + c + a + d + b + a2, a + a2 + b + c + d + e},
  };
}

TEST(VeleditCrash, AKillAtAnyFileChangeLeavesEveryDoorExactlyOnce) {
  for (const Operation& op : operations()) {
    SCOPED_TRACE(op.name);
    int kills = 0;
    for (int killAt = 1;; ++killAt) {
      SCOPED_TRACE(killAt);
      testing::FakePlatform fp;
      fp.dir.write("VELLIST1.DEF", op.before);
      fp.keyboard.type(op.keys);
      const testing::ForkOutcome outcome = testing::runForked([&] {
        auto posix = makePosixFileSystem(fp.dir.path());
        testing::KillingFileSystem fs(*posix, killAt);
        Platform p{fp.clock, fp.console, fp.keyboard, fp.line, fs, fp.waiter};
        return runEditor(p, {});
      });
      const std::string left = fp.dir.read("VELLIST1.DEF");
      if (outcome.exited) {
        ASSERT_EQ(outcome.status, 0);
        EXPECT_EQ(left, op.after);
        break;  // every changing operation of the run has had its kill
      }
      ASSERT_EQ(outcome.signal, SIGKILL);
      ++kills;
      EXPECT_TRUE(left == op.before || left == op.after) << left.size();
      if (left != op.before) continue;
      // Done again after the kill: a temporary file left behind is replaced.
      Platform p = fp.platform();
      fp.keyboard.type(op.keys);
      ASSERT_EQ(runEditor(p, {}), 0);
      EXPECT_EQ(fp.dir.read("VELLIST1.DEF"), op.after);
      EXPECT_FALSE(fp.dir.exists("TE$$1.MP"));
    }
    // Opening the node's lock file and the node, then the temporary file:
    // its open, the write (torn), the sync, the rename, and the door menu
    // file opened again.
    EXPECT_EQ(kills, 7);
  }
}

// Kills at moments spread over the real program's sort of 3,600 doors,
// wherever they fall (reading, writing, syncing, renaming): the file is
// always the old one or the one a whole sort leaves.
TEST(VeleditCrash, KillsAtSpreadMomentsOfASortLeaveTheOldOrTheSortedFile) {
  std::string many;
  for (int i = 0; i < 600; ++i) many += operations()[1].before;
  // One sort timed from the menu choice to the menu again: the kills are
  // spread over twice that time, whatever the build's speed.
  long sortMicros = 0;
  std::string sorted;
  {
    TempDir dir;
    dir.write("VELLIST1.DEF", many);
    EditorSession s(dir.path(), "xterm");
    ASSERT_TRUE(s.openNode("1"));
    const auto start = std::chrono::steady_clock::now();
    s.typeLine("5");
    ASSERT_TRUE(s.waitFor("Enter Selection: "));
    sortMicros = std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count();
    s.typeLine("7");
    ASSERT_EQ(s.finish(), 0);
    sorted = dir.read("VELLIST1.DEF");
  }
  ASSERT_NE(sorted, many);
  const long spread = sortMicros * 2 + 1;
  int old = 0, fresh = 0;
  for (int run = 0; run < 100; ++run) {
    TempDir dir;
    dir.write("VELLIST1.DEF", many);
    EditorSession s(dir.path(), "xterm");
    ASSERT_TRUE(s.openNode("1"));
    s.typeLine("5");
    ::usleep(static_cast<useconds_t>((run * 7919L) % spread));
    ::kill(s.pid(), SIGKILL);
    s.finish();
    const std::string now = dir.read("VELLIST1.DEF");
    if (now == many) ++old;
    else if (now == sorted) ++fresh;
    else ADD_FAILURE() << "run " << run << ": neither the old nor the sorted file";
  }
  std::printf("killed before the rename %d times, after it %d times\n", old, fresh);
}

}  // namespace
}  // namespace vel
