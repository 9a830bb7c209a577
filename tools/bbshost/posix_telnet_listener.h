// Telnet callers on one listening address: each connection a telnet link,
// admitted by the host loop.
#ifndef VEL_TOOLS_BBSHOST_POSIX_TELNET_LISTENER_H
#define VEL_TOOLS_BBSHOST_POSIX_TELNET_LISTENER_H

#include <string>

#include "common/failure.h"
#include "tools/bbshost/posix_host_loop.h"

namespace vel {

// A listening socket (non-blocking) on a numeric IPv4 or IPv6 address ("::"
// takes IPv4 callers too) and port, 0 taking a free one: *socket and the
// port it has in *boundPort. A failure names the address and port.
Status openListeningSocket(const std::string& address, int port, int* socket, int* boundPort);

class TelnetListener : public CallerSource {
 public:
  ~TelnetListener() override;
  // Listens on a numeric IPv4 or IPv6 address ("::" takes IPv4 callers
  // too); port 0 takes a free one, which port() tells.
  Status listen(const std::string& address, int port);
  int port() const { return port_; }

  void addPollFds(std::vector<struct pollfd>* fds) override;
  void handle(const struct pollfd* fds, size_t count, HostLoop& loop) override;
  void stop() override;

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_POSIX_TELNET_LISTENER_H
