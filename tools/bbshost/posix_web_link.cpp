// The web terminal's caller link.
#include "tools/bbshost/posix_web_link.h"

#include <libwebsockets.h>

#include <algorithm>

namespace vel {
namespace {

class WebLink : public CallerLink {
 public:
  explicit WebLink(std::shared_ptr<WebConnection> connection) : c_(std::move(connection)) {}
  ~WebLink() override { close(); }

  int inFd() const override { return -1; }
  int outFd() const override { return -1; }
  const std::string& address() const override { return c_->address; }
  bool hasNews() const override { return !c_->keys.empty() || c_->ended; }
  bool hasEnded() const override { return c_->ended; }

  bool receive(std::string* typed) override {
    if (c_->keys.empty()) return !c_->ended;
    typed->append(c_->keys);
    c_->keys.clear();
    if (c_->paused && c_->wsi) {
      c_->paused = false;
      lws_rx_flow_control(c_->wsi, 1);
    }
    return true;
  }

  void queue(std::string_view bytes) override {
    if (!closed_ && !c_->ended) c_->screen.append(bytes);
  }
  size_t queued() const override { return c_->screen.size() - c_->sent; }

  bool flush() override {
    if (c_->ended) return false;
    if (queued() > 0 && c_->wsi) lws_callback_on_writable(c_->wsi);
    return true;
  }

  void close() override {
    if (closed_) return;
    closed_ = true;
    closeWhenSent(*c_);
  }

 private:
  std::shared_ptr<WebConnection> c_;
  bool closed_ = false;
};

}  // namespace

std::unique_ptr<CallerLink> makeWebLink(std::shared_ptr<WebConnection> connection) {
  return std::make_unique<WebLink>(std::move(connection));
}

bool takeKeys(WebConnection& c, const char* data, size_t len, size_t frameLeft, bool messageEnds) {
  if (c.ended) return false;
  c.message += len;
  if (c.message + frameLeft > kWebKeyMessage) {
    c.ended = true;
    c.keys.clear();
    return false;
  }
  if (messageEnds) c.message = 0;
  // Keys that come after the session has closed the link are nobody's.
  if (!c.closing) c.keys.append(data, len);
  if (c.keys.size() >= kWebKeysHeld && !c.paused && c.wsi) {
    c.paused = true;
    lws_rx_flow_control(c.wsi, 0);
  }
  return true;
}

bool sendScreen(WebConnection& c, std::vector<unsigned char>* scratch) {
  const size_t n = std::min(c.screen.size() - c.sent, kWebScreenMessage);
  if (n > 0) {
    scratch->resize(LWS_PRE + n);
    std::copy_n(c.screen.data() + c.sent, n, scratch->data() + LWS_PRE);
    // What the socket does not take at once libwebsockets keeps (this one
    // message), and asks for no more until it has gone.
    if (lws_write(c.wsi, scratch->data() + LWS_PRE, n, LWS_WRITE_BINARY) < 0) return false;
    c.sent += n;
    if (c.sent == c.screen.size()) {
      c.screen.clear();
      c.sent = 0;
    } else if (c.sent > kCallerBacklog) {
      c.screen.erase(0, c.sent);
      c.sent = 0;
    }
  }
  if (c.sent < c.screen.size() || (c.closing && n > 0)) {
    lws_callback_on_writable(c.wsi);
    return true;
  }
  return !c.closing;
}

void closeWhenSent(WebConnection& c) {
  if (c.closing) return;
  c.closing = true;
  c.keys.clear();
  if (!c.wsi) return;
  lws_set_timeout(c.wsi, PENDING_TIMEOUT_CLOSE_SEND, kWebFarewellSeconds);
  lws_callback_on_writable(c.wsi);
}

}  // namespace vel
