// The web terminal's HTTP and WebSocket server.
#include "tools/bbshost/posix_web_source.h"

#include <libwebsockets.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <uv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "common/platform/process_start.h"
#include "tools/bbshost/posix_child.h"
#include "tools/bbshost/posix_telnet_listener.h"
#include "tools/bbshost/web_request.h"

namespace vel {
namespace {

// Connections a wake of the listening socket takes at most, so that a storm
// of them cannot keep the loop from the callers it serves.
constexpr int kAcceptsPerWake = 64;
// Seconds a connection has for its request at most (less when the name
// questions have less), and an idle kept-alive one before it is closed.
constexpr int kRequestSeconds = 10;
constexpr int kKeepAliveSeconds = 5;
// Connections beside the callers' for loads of the page.
constexpr int kPageLoads = 64;
// The request line and headers of one request at most.
constexpr unsigned short kHeaderBytes = 4096;

int onLwsEvent(struct lws* wsi, enum lws_callback_reasons reason, void* user, void* in, size_t len) {
  struct lws_context* context = wsi ? lws_get_context(wsi) : nullptr;
  auto* source = context ? static_cast<WebSource*>(lws_context_user(context)) : nullptr;
  if (source) {
    const int r = source->onEvent(wsi, reason, in, len);
    if (r != WebSource::kPassOn) return r;
  }
  return lws_callback_http_dummy(wsi, reason, user, in, len);
}

const struct lws_protocols kProtocols[] = {
    // The page's and the WebSocket's protocol both: a WebSocket that names
    // no protocol is taken by the first.
    {"velmora-terminal", onLwsEvent, 0, kWebKeyMessage, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

void lwsError(int, const char* line) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  standardError().writeLine("bbshost: web: " + text);
}

// A header of the request, "" when it has none.
std::string header(struct lws* wsi, enum lws_token_indexes token) {
  const int n = lws_hdr_total_length(wsi, token);
  if (n <= 0) return {};
  std::string text(static_cast<size_t>(n) + 1, '\0');
  const int got = lws_hdr_copy(wsi, text.data(), n + 1, token);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

}  // namespace

std::string webPageDirectory() {
  return (std::filesystem::path(ownDirectory()).parent_path() / "share" / "velmora" / "web").string();
}

bool startWebTerminal(const HostOptions& options, HostLoop& loop) {
  const std::string where = endpointText(options.webAddress, options.webPort);
  const std::string page = webPageDirectory();
  if (::access((page + "/index.html").c_str(), R_OK) != 0) {
    standardError().writeLine("bbshost: cannot serve the web terminal: its page " + page +
                              "/index.html is missing (it is installed with the programs)");
    return false;
  }
  // Room for every node's caller and, beside them, a few loads of the page
  // (a browser opens several connections for its files).
  auto web = std::make_unique<WebSource>(options.nodeCount + kPageLoads, std::min(options.loginSeconds, kRequestSeconds));
  Status s = web->listen(options.webAddress, options.webPort, page);
  if (!s.ok()) {
    standardError().writeLine("bbshost: cannot serve the web terminal on " + where + ": " + s.platformMessage());
    return false;
  }
  std::printf("web terminal on http://%s/\n", endpointText(options.webAddress, web->port()).c_str());
  std::fflush(stdout);
  loop.addSource(std::move(web));
  return true;
}

WebSource::WebSource(int maxConnections, int requestSeconds)
    : maxConnections_(maxConnections), requestSeconds_(requestSeconds) {}

WebSource::~WebSource() {
  stop();
  closeAll();
}

Status WebSource::listen(const std::string& address, int port, const std::string& pageDirectory) {
  pageDirectory_ = pageDirectory;
  // The listening socket is the host's own, bound to the address given and
  // no other; libwebsockets is handed each connection.
  Status s = openListeningSocket(address, port, &socket_, &port_);
  if (!s.ok()) return s;

  uv_ = std::make_unique<uv_loop_t>();
  if (uv_loop_init(uv_.get()) != 0) return Status::failure(kDeviceIoError, "the web terminal's event loop");
  uvOpen_ = true;
  mount_ = std::make_unique<lws_http_mount>();
  *mount_ = {};
  mount_->mountpoint = "/";
  mount_->mountpoint_len = 1;
  mount_->origin = pageDirectory_.c_str();
  mount_->def = "index.html";
  mount_->origin_protocol = LWSMPRO_FILE;

  lws_set_log_level(LLL_ERR, lwsError);
  struct lws_context_creation_info info = {};
  void* loops[1] = {uv_.get()};
  info.port = CONTEXT_PORT_NO_LISTEN;
  info.protocols = kProtocols;
  info.mounts = mount_.get();
  info.options = LWS_SERVER_OPTION_LIBUV;
  info.foreign_loops = loops;
  info.user = this;
  info.pcontext = &context_;
  info.timeout_secs = static_cast<unsigned>(requestSeconds_);
  info.timeout_secs_ah_idle = static_cast<unsigned>(requestSeconds_);
  info.keepalive_timeout = kKeepAliveSeconds;
  info.max_http_header_data = kHeaderBytes;
  info.max_http_header_pool = static_cast<unsigned short>(std::min(maxConnections_, 65535));
  // Its tables sized for the connections it may have, not for the host's
  // descriptor limit.
  info.fd_limit_per_thread = static_cast<unsigned>(maxConnections_) + 16;
  info.server_string = "bbshost";
  context_ = lws_create_context(&info);
  if (!context_) return Status::failure(kDeviceIoError, "the web terminal (libwebsockets)");
  return Status();
}

void WebSource::addPollFds(std::vector<struct pollfd>* fds) {
  fds->push_back({socket_, static_cast<short>(socket_ >= 0 ? POLLIN : 0), 0});
  fds->push_back({uvOpen_ ? uv_backend_fd(uv_.get()) : -1, POLLIN, 0});
}

int WebSource::timeoutMs() {
  if (!uvOpen_) return -1;
  uv_update_time(uv_.get());
  return uv_backend_timeout(uv_.get());
}

void WebSource::handle(const struct pollfd* fds, size_t count, HostLoop& loop) {
  loop_ = &loop;
  if (count > 0 && (fds[0].revents & POLLIN)) accept();
  if (uvOpen_) uv_run(uv_.get(), UV_RUN_NOWAIT);
  loop_ = nullptr;
}

void WebSource::accept() {
  for (int i = 0; i < kAcceptsPerWake && socket_ >= 0; ++i) {
    const int s = ::accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (s < 0) return;
    if (static_cast<int>(open_.size()) >= maxConnections_) {
      ::close(s);
      continue;
    }
    int yes = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // On failure libwebsockets has closed the socket itself.
    lws_adopt_socket(context_, s);
  }
}

void WebSource::stop() {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
}

void WebSource::closeAll() {
  // On a loop of ours libwebsockets closes its connections while the loop
  // runs on, then is destroyed by a second call; it clears context_ once
  // it has gone.
  if (context_) lws_context_destroy(context_);
  for (int round = 0; round < 3 && context_ && uvOpen_; ++round) {
    for (int i = 0; i < 1000 && uv_run(uv_.get(), UV_RUN_NOWAIT) != 0; ++i) {
    }
    if (context_) lws_context_destroy(context_);
  }
  context_ = nullptr;
  if (!uvOpen_) return;
  for (int i = 0; i < 1000 && uv_run(uv_.get(), UV_RUN_NOWAIT) != 0; ++i) {
  }
  uv_loop_close(uv_.get());
  uvOpen_ = false;
}

int WebSource::onEvent(struct lws* wsi, int reason, void* in, size_t len) {
  auto found = callers_.find(wsi);
  WebConnection* c = found == callers_.end() ? nullptr : found->second.get();
  switch (reason) {
    case LWS_CALLBACK_WSI_CREATE:
      open_.insert(wsi);
      return kPassOn;
    case LWS_CALLBACK_WSI_DESTROY:
    case LWS_CALLBACK_CLOSED:
      if (reason == LWS_CALLBACK_WSI_DESTROY) open_.erase(wsi);
      if (c) {
        c->ended = true;
        c->wsi = nullptr;
        callers_.erase(found);
      }
      return reason == LWS_CALLBACK_CLOSED ? 0 : kPassOn;
    case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION: {
      if (header(wsi, WSI_TOKEN_GET_URI) != "/ws") return -1;
      const std::string peer = peerAddressOf(lws_get_socket_fd(wsi));
      const std::string origin = header(wsi, WSI_TOKEN_ORIGIN), host = header(wsi, WSI_TOKEN_HOST);
      if (!sameOrigin(origin, host)) {
        standardError().writeLine("bbshost: web: a WebSocket from " + peer + " refused: opened by a page of " +
                                  origin + ", not of " + host);
        return -1;
      }
      auto connection = std::make_shared<WebConnection>();
      connection->wsi = wsi;
      connection->address = callerAddress(peer, header(wsi, WSI_TOKEN_X_FORWARDED_FOR));
      callers_[wsi] = connection;
      return 0;
    }
    case LWS_CALLBACK_ESTABLISHED: {
      if (!c || !loop_) return -1;
      std::string refusal;
      const int node = loop_->admit(c->address, &refusal);
      if (node == 0) {
        c->screen = refusal;
        closeWhenSent(*c);
      } else {
        loop_->start(makeWebLink(found->second), node);
      }
      return 0;
    }
    case LWS_CALLBACK_RECEIVE:
      if (!c) return -1;
      if (!takeKeys(*c, static_cast<const char*>(in), len, lws_remaining_packet_payload(wsi),
                    lws_is_final_fragment(wsi) != 0)) {
        lws_close_reason(wsi, LWS_CLOSE_STATUS_MESSAGE_TOO_LARGE, nullptr, 0);
        return -1;
      }
      return 0;
    case LWS_CALLBACK_SERVER_WRITEABLE:
      if (!c || !sendScreen(*c, &scratch_)) {
        lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
        return -1;
      }
      return 0;
    default:
      return kPassOn;
  }
}

}  // namespace vel
