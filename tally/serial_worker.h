// A thread of its own that runs one job at a time, in the order given: the
// statistics run hands it the pure work on one read of a callers log (or the
// writing of its console lines) while it handles the read before.
#ifndef VEL_TALLY_SERIAL_WORKER_H
#define VEL_TALLY_SERIAL_WORKER_H

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace vel {

class SerialWorker {
 public:
  SerialWorker();
  // Waits for the job in hand, then ends the thread.
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Waits until the job before is done, then starts job on the thread. An
  // exception of the job before is raised here instead.
  void run(std::function<void()> job);
  // Waits until the job in hand (if any) is done; raises its exception.
  void wait();
  // Waits as wait() does, but drops an exception of the job: for the way out
  // of a pass that is already failing.
  void settle() noexcept;

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;  // the job in hand; empty when none
  std::exception_ptr failure_;
  bool ending_ = false;
  std::thread thread_;  // last: started once the members above exist
};

}  // namespace vel

#endif  // VEL_TALLY_SERIAL_WORKER_H
