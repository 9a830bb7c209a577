// The telnet protocol of one caller, over libtelnet.
#include "tools/bbshost/telnet_session.h"

#include <libtelnet.h>

namespace vel {
namespace {

// What the host will do (us) and wants the client to do (him); libtelnet
// refuses every option that is not in this table.
const telnet_telopt_t kOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

}  // namespace

TelnetSession::TelnetSession() {
  telnet_ = telnet_init(kOptions, &TelnetSession::onEvent, 0, this);
  if (!telnet_) {
    failed_ = true;
    return;
  }
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
  telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
}

TelnetSession::~TelnetSession() {
  if (telnet_) telnet_free(telnet_);
}

void TelnetSession::onEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto* session = static_cast<TelnetSession*>(self);
  switch (event->type) {
    case TELNET_EV_SEND:
      session->output_.append(event->data.buffer, event->data.size);
      break;
    case TELNET_EV_DATA:
      if (!session->data_) break;
      for (size_t i = 0; i < event->data.size; ++i) {
        const char c = event->data.buffer[i];
        // A telnet line end is CR LF or CR NUL; the programs expect the CR.
        if (session->afterCr_ && (c == '\n' || c == '\0')) {
          session->afterCr_ = false;
          continue;
        }
        session->afterCr_ = c == '\r';
        session->data_->push_back(c);
      }
      break;
    case TELNET_EV_ERROR:
      session->failed_ = true;
      break;
    default:
      break;
  }
}

void TelnetSession::receive(std::string_view bytes, std::string* data) {
  if (!telnet_ || failed_) return;
  data_ = data;
  telnet_recv(telnet_, bytes.data(), bytes.size());
  data_ = nullptr;
}

void TelnetSession::send(std::string_view data) {
  if (telnet_ && !data.empty()) telnet_send(telnet_, data.data(), data.size());
}

std::string TelnetSession::takeOutput() {
  std::string out;
  out.swap(output_);
  return out;
}

}  // namespace vel
