// The listening socket of telnet callers.
#include "tools/bbshost/posix_telnet_listener.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace vel {
namespace {

// Connections a wake of the listening socket takes at most, so that a storm
// of them cannot keep the loop from the callers it serves.
constexpr int kAcceptsPerWake = 64;

}  // namespace

TelnetListener::~TelnetListener() { stop(); }

Status openListeningSocket(const std::string& address, int port, int* socket, int* boundPort) {
  struct addrinfo hints = {};
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo* found = nullptr;
  const int e = ::getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found);
  if (e != 0) return Status::failure(kBadFileName, address).withReason(::gai_strerror(e));
  const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int yes = 1, no = 0;
  if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // [::] takes IPv4 callers too, as a sysop who names it expects.
  if (fd >= 0 && found->ai_family == AF_INET6) ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &no, sizeof no);
  Status s;
  if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 64) != 0)
    s = Status::fromErrno(errno, endpointText(address, port));
  ::freeaddrinfo(found);
  if (!s.ok()) {
    if (fd >= 0) ::close(fd);
    return s;
  }
  sockaddr_storage bound = {};
  socklen_t len = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
  *boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                                 : reinterpret_cast<sockaddr_in&>(bound).sin_port);
  *socket = fd;
  return Status();
}

Status TelnetListener::listen(const std::string& address, int port) {
  return openListeningSocket(address, port, &socket_, &port_);
}

void TelnetListener::addPollFds(std::vector<struct pollfd>* fds) {
  if (socket_ >= 0) fds->push_back({socket_, POLLIN, 0});
}

void TelnetListener::handle(const struct pollfd* fds, size_t count, HostLoop& loop) {
  if (count == 0 || !(fds[0].revents & POLLIN)) return;
  for (int i = 0; i < kAcceptsPerWake && socket_ >= 0; ++i) {
    const int s = ::accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (s < 0) return;
    const std::string address = peerAddressOf(s);
    std::string refusal;
    const int node = loop.admit(address, &refusal);
    if (node == 0) {
      // Plain text before any negotiation: a refused caller is told and gone.
      ssize_t w = ::send(s, refusal.data(), refusal.size(), MSG_NOSIGNAL);
      (void)w;
      ::close(s);
      continue;
    }
    loop.start(makeTelnetLink(s, address), node);
  }
}

void TelnetListener::stop() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
}

}  // namespace vel
