// The file fault preloaded into a built program: which of its calls count,
// and what a kill or a full disk at each of them leaves.
#include "common/testing/file_fault.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/testing/child_process.h"
#include "common/testing/fakes.h"

namespace vel {
namespace {

using Files = std::map<std::string, std::string>;

// The lines of file_fault_steps, each step ok unless given, and C's bytes as
// read at the end; or, killed, its lines up to the step last.
std::string screen(const std::map<std::string, std::string>& failed, const std::string& c,
                   const std::string& last = "") {
  std::string out;
  for (const char* step : {"create A", "append A", "sync A", "probe A", "rename A B", "open B",
                           "write B", "open C", "append C", "remove OLD", "read C"}) {
    const auto f = failed.find(step);
    out += std::string(step) + ": " + (f == failed.end() ? "ok" : f->second) + "\r\n";
    if (step == last) return out;
  }
  return out + "C holds " + c + "\r\n";
}

std::string diskFull(const std::string& name) {
  return "STEPS: " + name + ": disk full (No space left on device)";
}

TEST(FileFault, KillsOrFillsTheDiskAtTheChosenOperation) {
  const Files clean = {{"B", "abXYZW"}, {"C", "12"}};
  const std::map<std::string, std::string> fullFromStart = {
      {"append A", diskFull("A")}, {"write B", diskFull("B")}, {"append C", diskFull("C")}};
  const std::map<std::string, std::string> fullFromB = {{"write B", diskFull("B")},
                                                        {"append C", diskFull("C")}};
  const struct {
    std::string fault;
    int status;  // -1: killed
    std::string screen;
    Files files;
  } cases[] = {
      // Before each counted call, or half through a write: the opens, the
      // rename and the delete count; the look at A, the directory syncs and
      // the screen do not.
      {"kill@1", -1, "", {{"OLD", "old"}}},
      {"kill@2", -1, screen({}, "", "create A"), {{"A", "abc"}, {"OLD", "old"}}},
      {"kill@3", -1, screen({}, "", "append A"), {{"A", "abcdef"}, {"OLD", "old"}}},
      {"kill@4", -1, screen({}, "", "probe A"), {{"A", "abcdef"}, {"OLD", "old"}}},
      {"kill@5", -1, screen({}, "", "rename A B"), {{"B", "abcdef"}, {"OLD", "old"}}},
      {"kill@6", -1, screen({}, "", "open B"), {{"B", "abXYef"}, {"OLD", "old"}}},
      {"kill@7", -1, screen({}, "", "write B"), {{"B", "abXYZW"}, {"OLD", "old"}}},
      {"kill@8", -1, screen({}, "", "open C"), {{"B", "abXYZW"}, {"C", "1"}, {"OLD", "old"}}},
      {"kill@9", -1, screen({}, "", "append C"), {{"B", "abXYZW"}, {"C", "12"}, {"OLD", "old"}}},
      {"kill@10", -1, screen({}, "", "remove OLD"), clean},
      {"kill@11", 0, screen({}, "12"), clean},
      // The disk full from the chosen call on: that write and every later
      // one writes half of its bytes and fails.
      {"full@1", 1, screen(fullFromStart, "1"), {{"B", "abXY"}, {"C", "1"}}},
      {"full@2", 1, screen(fullFromStart, "1"), {{"B", "abXY"}, {"C", "1"}}},
      {"full@3", 1, screen(fullFromB, "1"), {{"B", "abXYef"}, {"C", "1"}}},
      {"full@6", 1, screen(fullFromB, "1"), {{"B", "abXYef"}, {"C", "1"}}},
      {"full@7", 1, screen({{"append C", diskFull("C")}}, "1"), {{"B", "abXYZW"}, {"C", "1"}}},
      {"full@9", 0, screen({}, "12"), clean},
      // Settings the library does not know change nothing.
      {"kill@0", 0, screen({}, "12"), clean},
      {"full@", 0, screen({}, "12"), clean},
      {"stop@3", 0, screen({}, "12"), clean},
      {"kill3", 0, screen({}, "12"), clean},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    testing::TempDir dir;
    dir.write("OLD", "old");
    const auto run = testing::runWithInput(
        {.argv = {file_fault_steps_PATH}, .dir = dir.path(), .env = testing::withFileFault({}, c.fault)},
        "");
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.output, c.screen);
    EXPECT_EQ(dir.files(), c.files);
  }
}

// Another library preloaded stays preloaded, after the fault's.
TEST(FileFault, KeepsTheLibrariesAlreadyPreloaded) {
  EXPECT_EQ(testing::withFileFault({"TERM=vt100", "LD_PRELOAD=/lib/a.so"}, "kill@3"),
            (std::vector<std::string>{"TERM=vt100",
                                      std::string("LD_PRELOAD=") + VEL_FILE_FAULT_SHIM_PATH + ":/lib/a.so",
                                      "VEL_TEST_FILE_FAULT=kill@3"}));
}

}  // namespace
}  // namespace vel
