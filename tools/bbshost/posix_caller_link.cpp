// Caller links over sockets and byte streams.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "tools/bbshost/caller_link.h"
#include "tools/bbshost/telnet_session.h"

namespace vel {
namespace {

// Reads at most this much at a time; with the echo and prompts it answers
// with, never more than a few times kCallerBacklog is held.
constexpr size_t kReadChunk = 4096;

// What every link does with its queue: sends in one write what the other
// side takes, drops it once the other side has gone.
class QueuedLink : public CallerLink {
 public:
  QueuedLink(int in, int out, std::string address) : in_(in), out_(out), address_(std::move(address)) {}
  ~QueuedLink() override { close(); }

  int inFd() const override { return in_; }
  int outFd() const override { return out_; }
  size_t queued() const override { return queue_.size() - sent_; }
  const std::string& address() const override { return address_; }

  bool flush() override {
    if (out_ < 0) return false;
    while (sent_ < queue_.size()) {
      const ssize_t n = writeSome(queue_.data() + sent_, queue_.size() - sent_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) break;
      if (n <= 0) return false;
      sent_ += static_cast<size_t>(n);
      break;  // one write; the next when the caller has taken it
    }
    if (sent_ == queue_.size()) {
      queue_.clear();
      sent_ = 0;
    } else if (sent_ > kCallerBacklog) {
      queue_.erase(0, sent_);
      sent_ = 0;
    }
    return true;
  }

  void close() override {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0 && out_ != in_) ::close(out_);
    in_ = out_ = -1;
    queue_.clear();
    sent_ = 0;
  }

 protected:
  void append(std::string_view bytes) {
    if (out_ >= 0) queue_.append(bytes);
  }
  // One read of up to kReadChunk bytes; 0 at the end, -1 with errno.
  ssize_t readSome(char* buf) {
    if (in_ < 0) return 0;
    return isSocket_ ? ::recv(in_, buf, kReadChunk, 0) : ::read(in_, buf, kReadChunk);
  }
  bool isSocket_ = false;

 private:
  ssize_t writeSome(const char* data, size_t n) {
    return isSocket_ ? ::send(out_, data, n, MSG_NOSIGNAL) : ::write(out_, data, n);
  }

  int in_, out_;
  std::string address_;
  std::string queue_;
  size_t sent_ = 0;
};

class TelnetLink : public QueuedLink {
 public:
  TelnetLink(int socket, std::string address) : QueuedLink(socket, socket, std::move(address)) {
    isSocket_ = true;
    int yes = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    append(telnet_.takeOutput());  // the offers
  }

  bool receive(std::string* typed) override {
    char buf[kReadChunk];
    const ssize_t n = readSome(buf);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (n <= 0) return false;
    telnet_.receive({buf, static_cast<size_t>(n)}, typed);
    append(telnet_.takeOutput());
    return !telnet_.failed();
  }

  void queue(std::string_view bytes) override {
    telnet_.send(bytes);
    append(telnet_.takeOutput());
  }

 private:
  TelnetSession telnet_;
};

class StreamLink : public QueuedLink {
 public:
  StreamLink(int in, int out, std::string address) : QueuedLink(in, out, std::move(address)) {
    int type = 0;
    socklen_t len = sizeof type;
    isSocket_ = ::getsockopt(in, SOL_SOCKET, SO_TYPE, &type, &len) == 0;
    if (isSocket_) {
      int yes = 1;
      ::setsockopt(in, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
  }

  bool receive(std::string* typed) override {
    char buf[kReadChunk];
    const ssize_t n = readSome(buf);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (n <= 0) return false;
    typed->append(buf, static_cast<size_t>(n));
    return true;
  }

  void queue(std::string_view bytes) override { append(bytes); }
};

}  // namespace

std::unique_ptr<CallerLink> makeTelnetLink(int socket, std::string address) {
  return std::make_unique<TelnetLink>(socket, std::move(address));
}

std::unique_ptr<CallerLink> makeStreamLink(int in, int out, std::string address) {
  return std::make_unique<StreamLink>(in, out, std::move(address));
}

}  // namespace vel
