// Start-up of VELPORTA to its first full menu page with a door menu file of
// 1,000 doors: the whole program on a pseudo-terminal line (from the start of
// the process until the page prompt has reached the caller), and the same
// run in-process against the fake platform (start-up, one page, the end);
// beside them the start of a program that only writes the prompt.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include "common/testing/child_process.h"
#include "menu/menu_test_support.h"
#include "menu/run_menu.h"

namespace {

using namespace vel;

const char* const kPagePrompt = "Enter Selection (or CR for more or 'E' to exit): ";

struct Node {
  Node() {
    dir.write("VELNODE1.DEF", testing::nodeConfigText());
    dir.write("DORINFO1.DEF", testing::doorInfoText("COM1", 50, 600));
    testing::writeDoors(dir, "VELLIST1.DEF", testing::numberedDoors(1000));
  }
  testing::TempDir dir;
};

void StartupToFirstPageProcess(benchmark::State& state) {
  Node node;
  for (auto _ : state) {
    testing::ChildProcess child({.argv = {VELPORTA_PATH, "1"},
                                 .dir = node.dir.path(),
                                 .input = testing::Stdio::kNull,
                                 .output = testing::Stdio::kNull,
                                 .serialLine = true});
    if (!child.line()->waitFor(kPagePrompt)) state.SkipWithError("no page prompt");
    state.PauseTiming();
    child.line()->type("E\r");
    child.waitExit();
    ::unlink(node.dir.file("VELNODE1.USR").c_str());
    state.ResumeTiming();
  }
}
BENCHMARK(StartupToFirstPageProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: a program that only writes the page prompt, started and
// seen the same way, which is what any program's start-up costs here.
void PromptOnlyProgramProcess(benchmark::State& state) {
  Node node;
  for (auto _ : state) {
    testing::ChildProcess child({.argv = {"/bin/echo", kPagePrompt},
                                 .dir = node.dir.path(),
                                 .input = testing::Stdio::kNull,
                                 .output = testing::Stdio::kTerminal});
    if (!child.waitFor(kPagePrompt)) state.SkipWithError("no page prompt");
    state.PauseTiming();
    child.waitExit();
    state.ResumeTiming();
  }
}
BENCHMARK(PromptOnlyProgramProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void StartupToFirstPageInProcess(benchmark::State& state) {
  Node node;
  auto files = makePosixFileSystem(node.dir.path());
  for (auto _ : state) {
    testing::FakeClock clock;
    testing::FakeConsole console;
    testing::FakeKeyboard keyboard;
    testing::FakeSerialLine line;
    testing::FakeWaiter waiter(clock);
    line.incoming = "E\r";  // typed at the first page prompt
    Platform platform{clock, console, keyboard, line, *files, waiter};
    runMenu(platform, {"1"});
    if (line.sent.find(kPagePrompt) == std::string::npos) state.SkipWithError("no page prompt");
    ::unlink(node.dir.file("VELNODE1.USR").c_str());
  }
}
BENCHMARK(StartupToFirstPageInProcess)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
