// VELEDIT's sort of a door menu file: the exchange sort's order worked out in
// memory and written whole in one replacement (goal: under 0.1 s for 5,000
// doors), against the same exchange sort done on the file, record pair by
// record pair, two reads for every pair and two writes for every exchange.
#include <benchmark/benchmark.h>

#include <random>

#include "common/testing/fakes.h"
#include "editor/door_changes.h"
#include "editor/editor_state.h"

namespace vel {
namespace {

// doors doors with descriptions from a small alphabet, so that many are equal.
std::string unsortedFile(int doors) {
  std::mt19937 random(1990);
  std::string file;
  for (int i = 0; i < doors; ++i) {
    DoorRecord d = blankDoor();
    d.minSecurity = i % 32768;
    std::string name;
    for (int c = 0; c < 8; ++c) name += "ABCDEFGHabcdefgh "[random() % 17];
    d.description = name;
    const auto bytes = encodeDoor(d);
    file.append(bytes.begin(), bytes.end());
  }
  return file;
}

void openNode(testing::FakePlatform& fp, EditorRun& e, const std::string& content) {
  fp.dir.write("VELLIST1.DEF", content);
  e.doorMenu.close();
  e.doorMenuName = "VELLIST1.DEF";
  if (!e.doorMenu.open(*fp.files, e.doorMenuName).ok() || !e.doorMenu.doorCount(&e.doorCount).ok())
    std::abort();
}

// Runs sort on a fresh copy of the unsorted file in every iteration; only
// the sort itself is timed.
template <typename Sort>
void timeSort(benchmark::State& state, Sort sort) {
  testing::FakePlatform fp;
  Platform p = fp.platform();
  EditorRun e(p);
  const std::string content = unsortedFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    openNode(fp, e, content);
    state.ResumeTiming();
    sort(e);
  }
  state.counters["doors"] = static_cast<double>(state.range(0));
}

void BM_SortDoorsWholeFile(benchmark::State& state) { timeSort(state, sortDoors); }
BENCHMARK(BM_SortDoorsWholeFile)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void sortPairByPairInFile(EditorRun& e) {
  DoorRecord a, b;
  for (int64_t i = 1; i < e.doorCount; ++i) {
    for (int64_t j = i + 1; j <= e.doorCount; ++j) {
      if (!e.doorMenu.readDoor(i, &a).ok() || !e.doorMenu.readDoor(j, &b).ok()) std::abort();
      if (a.description > b.description) {
        if (!e.doorMenu.writeDoor(i, b).ok() || !e.doorMenu.writeDoor(j, a).ok()) std::abort();
      }
    }
  }
}

void BM_SortDoorsPairByPairInFile(benchmark::State& state) { timeSort(state, sortPairByPairInFile); }
BENCHMARK(BM_SortDoorsPairByPairInFile)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vel

BENCHMARK_MAIN();
