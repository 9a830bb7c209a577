// The worker that VELTALLY's log pass hands parts to: jobs in order, and a
// failed job stopping the ones after it, on the worker's own thread and in
// the caller's (where a worker runs when no thread can be started).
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

using Threading = SerialWorker::Threading;

const char* where(Threading threading) {
  return threading == Threading::kOwnThread ? "own thread" : "caller's thread";
}

TEST(SerialWorker, RunsJobsInOrderWithAtMostDepthInHand) {
  for (Threading threading : {Threading::kOwnThread, Threading::kCallersThread}) {
    for (size_t depth : {1u, 3u}) {
      SCOPED_TRACE(::testing::Message() << where(threading) << ", depth " << depth);
      SerialWorker worker(depth, threading);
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
      // One more than the depth: the job being handed over, counted before
      // run() let it in.
      EXPECT_LE(most.load(), static_cast<int>(depth) + 1);
    }
  }
}

TEST(SerialWorker, AFailedJobStopsTheJobsAfterItAndIsRaisedOnce) {
  for (Threading threading : {Threading::kOwnThread, Threading::kCallersThread}) {
    SCOPED_TRACE(where(threading));
    SerialWorker worker(3, threading);
    // On its own thread the failing job waits until the next one is queued.
    std::atomic<bool> release{threading == Threading::kCallersThread};
    std::vector<int> done;
    worker.run([&] {
      while (!release) std::this_thread::yield();
      throw std::runtime_error("disk full");
    });
    if (threading == Threading::kOwnThread) {
      worker.run([&] { done.push_back(1); });  // queued behind the failing job: dropped
      release = true;
      EXPECT_THROW(worker.wait(), std::runtime_error);
    } else {
      // The failure is raised by the next run(), whose job is not run, nor
      // one after it until wait().
      EXPECT_THROW(worker.run([&] { done.push_back(1); }), std::runtime_error);
      worker.run([&] { done.push_back(1); });
      EXPECT_NO_THROW(worker.wait());
    }
    EXPECT_TRUE(done.empty());
    // Raised once; after wait() the worker takes jobs again.
    worker.run([&] { done.push_back(2); });
    EXPECT_NO_THROW(worker.wait());
    EXPECT_EQ(done, std::vector<int>{2});

    // settle() drops a failure.
    worker.run([] { throw std::runtime_error("disk full"); });
    worker.settle();
    EXPECT_NO_THROW(worker.wait());
  }
}

}  // namespace
}  // namespace vel
