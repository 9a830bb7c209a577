// The call log's queue.
#include "tools/bbshost/posix_call_log.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vel {
namespace {

constexpr size_t kQueueBound = 256 * 1024;
// A write of at most this much to a pipe that polls writable never waits.
constexpr size_t kWriteChunk = 4096;

}  // namespace

void CallLog::add(const std::string& line) {
  if (queue_.size() + line.size() + 1 > kQueueBound) {
    ++dropped_;
    return;
  }
  if (dropped_ > 0) {
    queue_ += "(" + std::to_string(dropped_) + " lines of the call log lost: the output took none)\n";
    dropped_ = 0;
  }
  queue_ += line;
  queue_ += '\n';
  flush();
}

void CallLog::flush(bool all) {
  while (!queue_.empty()) {
    struct pollfd p = {fd_, POLLOUT, 0};
    if (::poll(&p, 1, all ? 5000 : 0) <= 0 || !(p.revents & POLLOUT)) return;
    const ssize_t n = ::write(fd_, queue_.data(), std::min(queue_.size(), kWriteChunk));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      queue_.clear();  // an output that has gone takes no more
      return;
    }
    queue_.erase(0, static_cast<size_t>(n));
  }
}

}  // namespace vel
