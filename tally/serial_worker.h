// A thread of its own that runs jobs one at a time, in the order given: the
// statistics run hands it the pure work on one part of a callers log, or the
// writing of a part's lines, while it handles the next part itself.
#ifndef VEL_TALLY_SERIAL_WORKER_H
#define VEL_TALLY_SERIAL_WORKER_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vel {

class SerialWorker {
 public:
  // Where the jobs run: on the worker's own thread, or in run() itself, in
  // the caller's thread. A worker whose thread cannot be started (the
  // system's limit of threads reached) runs its jobs in the caller's thread:
  // the same work in the same order, one at a time.
  enum class Threading { kOwnThread, kCallersThread };

  // At most `depth` jobs are in hand at a time, the one running included.
  explicit SerialWorker(size_t depth = 1, Threading threading = Threading::kOwnThread);
  // Waits for the jobs in hand, then ends the thread.
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Waits until fewer than `depth` jobs are in hand, then hands job over. An
  // exception of a job before is raised here instead; once a job has failed,
  // the jobs after it are dropped, not run. In the caller's thread the job
  // runs here, and its own exception is raised by the next run() or wait().
  void run(std::function<void()> job);
  // Waits until every job in hand is done (or dropped); raises the exception
  // of a failed one.
  void wait();
  // Waits as wait() does, but drops an exception of a job: for the way out
  // of a pass that is already failing.
  void settle() noexcept;

 private:
  void loop();

  const size_t depth_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;  // the front one runs
  std::exception_ptr failure_;  // raised once, by the next run() or wait()
  bool stopped_ = false;        // a job failed: the rest are dropped until wait()
  bool ending_ = false;
  bool ownThread_ = false;
  std::thread thread_;  // started once the members above exist
};

}  // namespace vel

#endif  // VEL_TALLY_SERIAL_WORKER_H
