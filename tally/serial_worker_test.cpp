// The worker that VELTALLY's log pass hands parts to: jobs in order, and a
// failed job stopping the ones after it.
#include "tally/serial_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vel {
namespace {

TEST(SerialWorker, RunsJobsInOrderWithAtMostDepthInHand) {
  for (size_t depth : {1u, 3u}) {
    SCOPED_TRACE(depth);
    SerialWorker worker(depth);
    std::vector<int> done;  // written by the worker only, read after wait()
    std::atomic<int> inHand{0}, most{0};
    for (int i = 0; i < 20; ++i) {
      most = std::max(most.load(), ++inHand);
      worker.run([&, i] {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        done.push_back(i);
        --inHand;
      });
    }
    worker.wait();
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(i);
    EXPECT_EQ(done, expected);
    // One more than the depth: the job just handed over, counted before run()
    // let it in.
    EXPECT_LE(most.load(), static_cast<int>(depth) + 1);
  }
}

TEST(SerialWorker, AFailedJobStopsTheJobsAfterItAndIsRaisedOnce) {
  SerialWorker worker(3);
  std::atomic<bool> release{false};
  std::vector<int> done;
  worker.run([&] {
    while (!release) std::this_thread::yield();
    throw std::runtime_error("disk full");
  });
  worker.run([&] { done.push_back(1); });  // queued behind the failing job: dropped
  release = true;
  EXPECT_THROW(worker.wait(), std::runtime_error);
  EXPECT_TRUE(done.empty());
  // Raised once; after wait() the worker takes jobs again.
  worker.run([&] { done.push_back(2); });
  EXPECT_NO_THROW(worker.wait());
  EXPECT_EQ(done, std::vector<int>{2});

  // settle() drops the failure.
  worker.run([] { throw std::runtime_error("disk full"); });
  worker.settle();
  EXPECT_NO_THROW(worker.wait());
}

}  // namespace
}  // namespace vel
