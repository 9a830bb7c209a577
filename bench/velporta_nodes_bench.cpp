// Many remote VELPORTA nodes waiting at their page prompt on one machine,
// each on its own pseudo-terminal line, all in one doors directory with one
// VELLATCH: wake-ups per second of a waiting node (voluntary context
// switches from /proc/<pid>/status), processor time of all the waiting
// nodes together, and how long a node takes to answer a key while the others
// wait and when every node gets a key at once.
// Goals: at most one wake-up per 10 s per waiting node, under 1% of one core
// for all the nodes together, every answer within 50 ms.
//
//   velporta_nodes_bench [seconds of waiting] [node counts...]   (default 20, 64 250)
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/child_process.h"
#include "menu/menu_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;
using vel::testing::ChildProcess;
using vel::testing::Pty;

const std::string kPagePrompt = "Enter Selection (or CR for more or 'E' to exit): ";
const std::string kLastPrompt = "Enter Selection (or 'R' to relist or 'E' to exit): ";

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The process's voluntary context switches: each one is a sleep it woke from.
long voluntarySwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
  return -1;
}

struct Node {
  explicit Node(vel::testing::ChildOptions options) : child(std::move(options)) {}
  Pty& line() { return *child.line(); }
  ChildProcess child;
  size_t seen = 0;  // line output before this has been matched
};

// Reads every line's output until each node in `waiting` shows `prompt`
// after what it had shown; the moment each got there.
std::vector<Clock::time_point> awaitPrompts(std::vector<std::unique_ptr<Node>>& nodes,
                                            const std::vector<size_t>& waiting,
                                            const std::vector<std::string>& prompts, int timeoutMs) {
  std::vector<Clock::time_point> at(waiting.size());
  std::vector<bool> done(waiting.size(), false);
  size_t left = waiting.size();
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (left > 0 && Clock::now() < end) {
    std::vector<struct pollfd> fds;
    std::vector<size_t> which;
    for (size_t i = 0; i < waiting.size(); ++i) {
      if (done[i]) continue;
      fds.push_back({nodes[waiting[i]]->line().master(), POLLIN, 0});
      which.push_back(i);
    }
    if (::poll(fds.data(), fds.size(), 100) <= 0) continue;
    const auto now = Clock::now();
    for (size_t k = 0; k < fds.size(); ++k) {
      if (!(fds[k].revents & POLLIN)) continue;
      const size_t i = which[k];
      Node& n = *nodes[waiting[i]];
      n.line().reader().readWaiting();
      const size_t p = n.line().output().find(prompts[i], n.seen);
      if (p != std::string::npos) {
        n.seen = p + prompts[i].size();
        at[i] = now;
        done[i] = true;
        --left;
      }
    }
  }
  if (left > 0) {
    std::fprintf(stderr, "%zu nodes gave no prompt\n", left);
    std::exit(1);
  }
  return at;
}

// The prompt a node shows after CR at the page prompt (the last page) or
// after R at the last prompt (the first page again), and the key that
// leads there.
struct Step {
  std::string key;
  std::string prompt;
};
Step nextStep(Node& n) {
  const std::string& out = n.line().output();
  const bool atPage = out.rfind(kPagePrompt) != std::string::npos &&
                      out.rfind(kPagePrompt) + kPagePrompt.size() == n.seen;
  return atPage ? Step{"\r", kLastPrompt} : Step{"R\r", kPagePrompt};
}

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5))];
}

bool runNodes(int count, int seconds) {
  vel::testing::TempDir dir;
  std::vector<std::unique_ptr<Node>> nodes;
  auto doors = vel::testing::numberedDoors(20);
  for (int n = 1; n <= count; ++n) {
    const std::string t = std::to_string(n);
    dir.write("VELNODE" + t + ".DEF", vel::testing::nodeConfigText("C:\\RBBS\\MESSAGES", count));
    dir.write("DORINFO" + t + ".DEF", vel::testing::doorInfoText("COM1", 50, 600));
    vel::testing::writeDoors(dir, "VELLIST" + t + ".DEF", doors);
  }
  for (int n = 1; n <= count; ++n) {
    nodes.push_back(std::make_unique<Node>(vel::testing::ChildOptions{
        .argv = {VELPORTA_PATH, std::to_string(n)},
        .dir = dir.path(),
        .input = vel::testing::Stdio::kNull,
        .output = vel::testing::Stdio::kNull,
        .serialLine = true}));
    if (!nodes.back()->child.started()) {
      std::fprintf(stderr, "node %d: not started\n", n);
      std::exit(1);
    }
  }
  std::vector<size_t> all(nodes.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  awaitPrompts(nodes, all, std::vector<std::string>(all.size(), kPagePrompt), 60000);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // every node into its wait

  // Waiting: nothing typed, nothing written.
  std::vector<long> switchesBefore;
  double cpuBefore = 0;
  for (auto& n : nodes) {
    switchesBefore.push_back(voluntarySwitches(n->child.pid()));
    cpuBefore += n->child.processorSeconds();
  }
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  long switches = 0;
  double cpuAfter = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    switches += voluntarySwitches(nodes[i]->child.pid()) - switchesBefore[i];
    cpuAfter += nodes[i]->child.processorSeconds();
  }
  const double wall = msBetween(start, Clock::now()) / 1000;
  const double wakeRate = static_cast<double>(switches) / wall / count;
  const double share = (cpuAfter - cpuBefore) / wall * 100;

  // One node answers a key while the others wait, a node at a time.
  std::vector<double> single;
  for (size_t i = 0; i < nodes.size(); i += std::max<size_t>(1, nodes.size() / 32)) {
    const Step step = nextStep(*nodes[i]);
    const auto sent = Clock::now();
    nodes[i]->line().type(step.key);
    const auto at = awaitPrompts(nodes, {i}, {step.prompt}, 10000);
    single.push_back(msBetween(sent, at[0]));
  }

  // Every node gets a key at once.
  std::vector<std::string> prompts;
  std::vector<Step> steps;
  for (auto& n : nodes) steps.push_back(nextStep(*n));
  const auto sent = Clock::now();
  for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->line().type(steps[i].key);
  for (auto& s : steps) prompts.push_back(s.prompt);
  const auto at = awaitPrompts(nodes, all, prompts, 30000);
  std::vector<double> together;
  for (const auto& t : at) together.push_back(msBetween(sent, t));

  for (auto& n : nodes) n->line().type("E\r");
  for (auto& n : nodes) n->child.waitExit(10000);

  const double singleMax = *std::max_element(single.begin(), single.end());
  const double togetherMax = *std::max_element(together.begin(), together.end());
  std::printf("%3d nodes waiting %5.1f s: %.4f wake-ups/s per node (goal <= 0.1) %s\n", count, wall,
              wakeRate, wakeRate <= 0.1 ? "ok" : "OVER");
  std::printf("%3d nodes waiting: %.3f s processor together, %.3f%% of one core (goal < 1%%) %s\n",
              count, cpuAfter - cpuBefore, share, share < 1 ? "ok" : "OVER");
  std::printf("%3d nodes, one key while the others wait: median %.1f ms, max %.1f ms over %zu keys %s\n",
              count, percentile(single, 0.5), singleMax, single.size(), singleMax <= 50 ? "ok" : "OVER");
  std::printf("%3d nodes, a key to every node at once: median %.1f ms, 95%% %.1f ms, max %.1f ms %s\n",
              count, percentile(together, 0.5), percentile(together, 0.95), togetherMax,
              togetherMax <= 50 ? "ok" : "OVER");
  return wakeRate <= 0.1 && share < 1 && singleMax <= 50 && togetherMax <= 50;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  std::vector<int> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {64, 250};
  // Two descriptors per line, and some to spare.
  struct rlimit files;
  if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  bool ok = true;
  for (int count : counts) ok = runNodes(count, seconds) && ok;
  std::printf("(the answer is the time from the key to the whole next page with its prompt)\n");
  return ok ? 0 : 1;
}
