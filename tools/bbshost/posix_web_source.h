// Callers in a web browser: an HTTP server on one listening address that
// serves the terminal page at / and takes each caller over the WebSocket at
// /ws, through libwebsockets running on a libuv loop that the host's poll
// loop drives. Each WebSocket is admitted by the host loop like a telnet
// caller.
#ifndef VEL_TOOLS_BBSHOST_POSIX_WEB_SOURCE_H
#define VEL_TOOLS_BBSHOST_POSIX_WEB_SOURCE_H

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "common/failure.h"
#include "tools/bbshost/posix_host_loop.h"
#include "tools/bbshost/posix_web_link.h"

struct lws;
struct lws_context;
struct lws_http_mount;
struct uv_loop_s;

namespace vel {

// The directory of the terminal page: share/velmora/web beside the
// directory of the running bbshost (its bin), installed or in the build.
std::string webPageDirectory();

// Starts the web terminal of options.webAddress and webPort on the loop,
// its connections bounded for options.nodeCount callers and their page
// loads, and prints "web terminal on http://ADDRESS:PORT/". False, with the
// reason on standard error, when it cannot (the page, the address).
bool startWebTerminal(const HostOptions& options, HostLoop& loop);

class WebSource : public CallerSource {
 public:
  // maxConnections bounds the connections open at once, callers and page
  // loads together; past it a new connection is closed at once. A
  // connection has requestSeconds for its request (a WebSocket's opening
  // one too); an idle kept-alive one is closed after 5 seconds.
  WebSource(int maxConnections, int requestSeconds);
  ~WebSource() override;
  WebSource(const WebSource&) = delete;
  WebSource& operator=(const WebSource&) = delete;

  // Listens on a numeric IPv4 or IPv6 address, bound to exactly that
  // address ("::" takes IPv4 callers too), and serves the files of
  // pageDirectory; port 0 takes a free one, which port() tells.
  Status listen(const std::string& address, int port, const std::string& pageDirectory);
  int port() const { return port_; }

  void addPollFds(std::vector<struct pollfd>* fds) override;
  void handle(const struct pollfd* fds, size_t count, HostLoop& loop) override;
  void stop() override;
  int timeoutMs() override;

  // libwebsockets' callback for each connection of the source's context:
  // what to return to it, or kPassOn for its own HTTP handling.
  static constexpr int kPassOn = 1000;
  int onEvent(struct lws* wsi, int reason, void* in, size_t len);

 private:
  void accept();
  void closeAll();

  int socket_ = -1;
  int port_ = 0;
  int maxConnections_;
  int requestSeconds_;
  std::set<struct lws*> open_;  // every connection libwebsockets holds
  std::string pageDirectory_;
  std::unique_ptr<lws_http_mount> mount_;
  std::unique_ptr<uv_loop_s> uv_;
  bool uvOpen_ = false;
  struct lws_context* context_ = nullptr;
  HostLoop* loop_ = nullptr;  // while handle() runs
  std::map<struct lws*, std::shared_ptr<WebConnection>> callers_;
  std::vector<unsigned char> scratch_;
};

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_POSIX_WEB_SOURCE_H
