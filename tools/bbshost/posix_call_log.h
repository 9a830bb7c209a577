// The call log on standard output, written without ever holding up the
// host: lines wait in a bounded queue until the output takes them, so that
// a terminal or a pipe that nobody reads cannot stop every node.
#ifndef VEL_TOOLS_BBSHOST_POSIX_CALL_LOG_H
#define VEL_TOOLS_BBSHOST_POSIX_CALL_LOG_H

#include <string>

namespace vel {

class CallLog {
 public:
  explicit CallLog(int fd = 1) : fd_(fd) {}
  // Queues one line (its LF is added). Past the queue's bound the line is
  // dropped and counted; the count is told when the output takes lines again.
  void add(const std::string& line);
  // The descriptor to wait on for room, -1 when nothing waits.
  int waitFd() const { return queue_.empty() ? -1 : fd_; }
  // Writes what waits, as far as the output takes it without waiting; with
  // all, waits for it (at the host's end).
  void flush(bool all = false);

 private:
  int fd_;
  std::string queue_;
  long dropped_ = 0;
};

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_POSIX_CALL_LOG_H
