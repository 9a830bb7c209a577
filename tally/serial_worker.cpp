// The worker thread and its queue of jobs.
#include "tally/serial_worker.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace vel {

SerialWorker::SerialWorker(size_t depth, Threading threading)
    : depth_(std::max<size_t>(depth, 1)) {
  if (threading == Threading::kCallersThread) return;
  try {
    thread_ = std::thread([this] { loop(); });
    ownThread_ = true;
  } catch (const std::system_error&) {
    // No thread to be had: the jobs run in the caller's thread.
  }
}

SerialWorker::~SerialWorker() {
  if (!ownThread_) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty(); });
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void SerialWorker::run(std::function<void()> job) {
  if (!ownThread_) {
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    if (stopped_) return;
    try {
      job();
    } catch (...) {
      failure_ = std::current_exception();
      stopped_ = true;
    }
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.size() < depth_; });
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  jobs_.push_back(std::move(job));
  changed_.notify_all();
}

void SerialWorker::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.empty(); });
  stopped_ = false;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void SerialWorker::settle() noexcept {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.empty(); });
  stopped_ = false;
  failure_ = nullptr;
}

void SerialWorker::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !jobs_.empty() || ending_; });
    if (jobs_.empty()) return;  // ending, nothing in hand
    if (!stopped_) {
      // The front job stays in the queue, counted, while it runs; run() only
      // adds at the back.
      std::function<void()>& job = jobs_.front();
      lock.unlock();
      std::exception_ptr failed;
      try {
        job();
      } catch (...) {
        failed = std::current_exception();
      }
      lock.lock();
      if (failed) {
        failure_ = failed;
        stopped_ = true;
      }
    }
    jobs_.pop_front();
    changed_.notify_all();
  }
}

}  // namespace vel
