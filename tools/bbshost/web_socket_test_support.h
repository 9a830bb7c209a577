// A WebSocket client over loopback for the web terminal's tests: it opens
// /ws with the headers a test chooses, sends frames as a browser would (or
// as no browser would: announced sizes it never sends, messages without
// end) and reads the screen of the host's messages.
#ifndef VEL_TOOLS_BBSHOST_WEB_SOCKET_TEST_SUPPORT_H
#define VEL_TOOLS_BBSHOST_WEB_SOCKET_TEST_SUPPORT_H

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace vel {

// A connection to 127.0.0.1 (or another loopback address) and port; raw
// bytes until open() has made it a WebSocket.
class WebSocketClient {
 public:
  explicit WebSocketClient(int port, const char* address = "127.0.0.1") {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address, &addr.sin_addr);
    connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) | O_NONBLOCK);
  }
  ~WebSocketClient() { hangUp(); }
  bool connected() const { return connected_; }

  // Sends the opening request for path with extra header lines ("Origin:
  // ...\r\n"); returns the status line of the answer ("HTTP/1.1 101 ...",
  // "" when the host closed or said nothing for 10 s).
  std::string open(const std::string& extra = "", const std::string& path = "/ws") {
    send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" + extra + "\r\n");
    while (raw_.find("\r\n\r\n") == std::string::npos)
      if (!readSome(10000)) return raw_.substr(0, raw_.find("\r\n"));
    const size_t end = raw_.find("\r\n\r\n");
    const std::string status = raw_.substr(0, raw_.find("\r\n"));
    raw_.erase(0, end + 4);
    open_ = status.rfind("HTTP/1.1 101", 0) == 0;
    parse();
    return status;
  }

  // One frame as a browser sends it (masked): opcode 2 binary, 0 a
  // continuation; announced, when given, is the length its header gives,
  // whatever payload holds.
  void frame(const std::string& payload, int opcode = 2, bool fin = true, uint64_t announced = UINT64_MAX) {
    const uint64_t n = announced == UINT64_MAX ? payload.size() : announced;
    std::string f(1, static_cast<char>((fin ? 0x80 : 0) | opcode));
    if (n < 126) {
      f += static_cast<char>(0x80 | n);
    } else if (n < 65536) {
      f += static_cast<char>(0x80 | 126);
      for (int shift = 8; shift >= 0; shift -= 8) f += static_cast<char>((n >> shift) & 0xff);
    } else {
      f += static_cast<char>(0x80 | 127);
      for (int shift = 56; shift >= 0; shift -= 8) f += static_cast<char>((n >> shift) & 0xff);
    }
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    f.append(mask, 4);
    for (size_t i = 0; i < payload.size(); ++i) f += static_cast<char>(payload[i] ^ mask[i % 4]);
    send(f);
  }
  void type(const std::string& keys) { frame(keys); }

  // Sends bytes as they are; returns how many the host took within ms.
  size_t send(const std::string& bytes, int ms = 3000) {
    size_t sent = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (sent < bytes.size() && std::chrono::steady_clock::now() < until) {
      const ssize_t n = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n > 0) {
        sent += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN) break;
      struct pollfd p = {socket_, POLLOUT, 0};
      ::poll(&p, 1, 50);
    }
    return sent;
  }

  // Reads until text has appeared on the screen after what earlier waits
  // took; false when the host closed or nothing came for 20 s.
  bool waitFor(const std::string& text) {
    for (;;) {
      const size_t at = screen_.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (!readSome(20000)) return false;
    }
  }
  // Reads until the host closes; false after ms.
  bool waitForClose(int ms = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!closed_ && std::chrono::steady_clock::now() < until) readSome(50);
    return closed_;
  }
  void hangUp() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
  }
  // The screen the host's messages made, and what came since the last mark.
  const std::string& screen() const { return screen_; }
  std::string sinceMark() {
    std::string s = screen_.substr(mark_);
    mark_ = screen_.size();
    return s;
  }
  bool closed() const { return closed_; }
  // What came before the WebSocket opened, or instead of it.
  const std::string& raw() const { return raw_; }

 private:
  bool readSome(int timeoutMs) {
    if (socket_ < 0 || closed_) return false;
    struct pollfd p = {socket_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[65536];
    const ssize_t n = ::recv(socket_, buf, sizeof buf, 0);
    if (n < 0 && errno == EAGAIN) return true;
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    raw_.append(buf, static_cast<size_t>(n));
    if (open_) parse();
    return true;
  }
  // Takes the whole frames at the start of raw_: the host's are unmasked.
  void parse() {
    for (;;) {
      if (raw_.size() < 2) return;
      const auto byte = [&](size_t i) { return static_cast<uint8_t>(raw_[i]); };
      uint64_t n = byte(1) & 0x7f;
      size_t at = 2;
      if (n == 126 || n == 127) {
        const size_t bytes = n == 126 ? 2 : 8;
        if (raw_.size() < 2 + bytes) return;
        n = 0;
        for (size_t i = 0; i < bytes; ++i) n = n << 8 | byte(2 + i);
        at += bytes;
      }
      if (raw_.size() < at + n) return;
      const int opcode = byte(0) & 0x0f;
      const std::string payload = raw_.substr(at, n);
      raw_.erase(0, at + n);
      if (opcode <= 2) screen_ += payload;
    }
  }

  int socket_ = -1;
  bool connected_ = false;
  bool open_ = false;
  bool closed_ = false;
  std::string raw_;
  std::string screen_;
  size_t seen_ = 0;
  size_t mark_ = 0;
};

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_WEB_SOCKET_TEST_SUPPORT_H
