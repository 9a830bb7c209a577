// Processor time of VELPORTA while it waits at the menu prompt for a caller
// who types nothing: a remote caller on a pseudo-terminal line (no local
// keyboard), and a local caller on a pseudo-terminal console. The goal is
// under 1% of one core.
//
//   velporta_wait_bench [seconds]      (default 10)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "common/testing/child_process.h"
#include "menu/menu_test_support.h"

namespace {

using namespace vel;
using vel::testing::ChildProcess;
using vel::testing::Pty;
using vel::testing::Stdio;

const char* const kPrompt = "Enter Selection (or 'R' to relist or 'E' to exit): ";

void writeNode(const vel::testing::TempDir& dir, const std::string& comPort) {
  dir.write("VELNODE1.DEF", vel::testing::nodeConfigText());
  dir.write("DORINFO1.DEF", vel::testing::doorInfoText(comPort, 50, 600));
  vel::testing::writeDoors(dir, "VELLIST1.DEF", vel::testing::numberedDoors(10));
}

// Starts VELPORTA, waits for its prompt, and measures the processor time it
// uses in the next `seconds` of waiting. Returns the share of one core.
double measure(const char* what, bool local, int seconds) {
  vel::testing::TempDir dir;
  writeNode(dir, local ? "COM0" : "COM1");
  const Stdio io = local ? Stdio::kTerminal : Stdio::kNull;
  ChildProcess child({.argv = {VELPORTA_PATH, "1"},
                      .dir = dir.path(),
                      .input = io,
                      .output = io,
                      .serialLine = true});
  Pty& caller = local ? *child.terminal() : *child.line();
  if (local) {
    if (!caller.waitFor("Press <ENTER> to continue:")) std::abort();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    caller.type("\r");
  }
  if (!caller.waitFor(kPrompt)) {
    std::fprintf(stderr, "%s: no prompt\n%s\n", what, caller.output().c_str());
    std::exit(1);
  }
  const double before = child.processorSeconds();
  const auto start = std::chrono::steady_clock::now();
  // Keep reading whatever it writes, so that it never waits on a full pty.
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds))
    caller.drain(200);
  const double after = child.processorSeconds();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  caller.type("E\r");
  child.waitExit();
  const double share = (after - before) / wall * 100;
  std::printf("%-44s %6.3f s processor in %5.1f s waiting: %6.3f%% of one core (goal < 1%%) %s\n",
              what, after - before, wall, share, share < 1 ? "ok" : "OVER");
  return share;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  bool ok = measure("remote caller at the menu prompt", false, seconds) < 1;
  ok = measure("local caller at the menu prompt (terminal)", true, seconds) < 1 && ok;
  std::printf("(processor time from /proc/<pid>/stat, in clock ticks of 1/%ld s)\n",
              ::sysconf(_SC_CLK_TCK));
  return ok ? 0 : 1;
}
