// VELEDIT killed with SIGKILL at every call that changes a file during a
// deletion and during a sort (through the preloaded crash shim): afterwards
// the door menu file holds every door exactly once, in the old order or the
// new one.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

#include "common/testing/fakes.h"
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
  std::string before;
  std::string after;
  std::function<void(EditorSession&)> keys;  // from the main menu on
};

std::vector<Operation> operations() {
  const std::string e = door("ECHO", 1), c = door("CHARLIE", 2), a = door("ALPHA", 3),
                    d = door("DELTA", 4), b = door("BRAVO", 5), a2 = door("ALPHA", 6);
  return {
      {"delete door 2 of 5", e + c + a + d + b, e + a + d + b,
       [](EditorSession& s) {
         s.typeLine("3");
         if (!s.waitFor("for none: ")) return;
         s.typeLine("2");
         if (!s.waitFor("Delete This Door? ")) return;
         s.typeLine("y");
       }},
      {"sort of 6", e + c + a + d + b + a2, a + a2 + b + c + d + e,
       [](EditorSession& s) { s.typeLine("5"); }},
  };
}

// One run: node 1, the operation, and the end when the program is still
// there. Returns the exit status.
int runOperation(const TempDir& dir, const Operation& op, std::vector<std::string> env) {
  env.push_back(std::string("LD_PRELOAD=") + VELEDIT_CRASH_SHIM);
  EditorSession s(dir.path(), "xterm", env);
  if (s.openNode("1")) {
    op.keys(s);
    if (s.waitFor("Enter Selection: ")) s.typeLine("7");
  }
  return s.finish();
}

std::vector<std::string> loggedCalls(const std::string& path) {
  std::vector<std::string> calls;
  std::ifstream f(path);
  std::string number, name;
  while (f >> number >> name) calls.push_back(name);
  return calls;
}

TEST(VeleditCrash, AKillAtAnyFileChangeLeavesEveryDoorExactlyOnce) {
  for (const Operation& op : operations()) {
    SCOPED_TRACE(op.name);
    TempDir logDir;
    const std::string log = logDir.file("calls");
    {
      TempDir dir;
      dir.write("VELLIST1.DEF", op.before);
      ASSERT_EQ(runOperation(dir, op, {"VEL_CRASH_LOG=" + log}), 0);
      ASSERT_EQ(dir.read("VELLIST1.DEF"), op.after);
    }
    // The temporary file written whole, made durable, renamed over.
    const std::vector<std::string> calls = loggedCalls(log);
    ASSERT_EQ(calls, (std::vector<std::string>{"pwrite", "fsync", "rename"}));
    const size_t renameCall = 3;
    for (size_t n = 1; n <= calls.size(); ++n) {
      for (const char* when : {"VEL_CRASH_BEFORE", "VEL_CRASH_AFTER"}) {
        SCOPED_TRACE(std::string(when) + "=" + std::to_string(n) + " " + calls[n - 1]);
        TempDir dir;
        dir.write("VELLIST1.DEF", op.before);
        EXPECT_EQ(runOperation(dir, op, {std::string(when) + "=" + std::to_string(n)}),
                  128 + SIGKILL);
        const bool renamed = n > renameCall || (n == renameCall && when[10] == 'A');
        EXPECT_EQ(dir.read("VELLIST1.DEF"), renamed ? op.after : op.before);
      }
    }
  }
}

// Kills at spread moments of many runs, wherever they fall (reading,
// writing, syncing, renaming): the file is always the old one or the one a
// whole sort leaves.
TEST(VeleditCrash, KillsAtRandomMomentsLeaveTheOldOrTheNewFile) {
  const Operation op = operations()[1];
  std::string many;
  for (int i = 0; i < 600; ++i) many += op.before;
  // One sort run timed from the menu choice to the menu again: the kills are
  // spread over that time and a little beyond, whatever the build's speed.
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
                     std::chrono::steady_clock::now() - start).count();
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
    ::kill(s.pid, SIGKILL);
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
