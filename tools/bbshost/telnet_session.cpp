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

void TelnetSession::dropSubnegotiations(std::string_view bytes, std::string* kept) {
  constexpr char kIac = static_cast<char>(TELNET_IAC);
  for (char c : bytes) {
    switch (filter_) {
      case Filter::kData:
        if (c == kIac) filter_ = Filter::kIac;
        else kept->push_back(c);
        break;
      case Filter::kIac:
        // IAC SB opens a subnegotiation; any other command goes on whole.
        if (c == static_cast<char>(TELNET_SB)) {
          filter_ = Filter::kSub;
        } else {
          kept->push_back(kIac);
          kept->push_back(c);
          filter_ = Filter::kData;
        }
        break;
      case Filter::kSub:
        if (c == kIac) filter_ = Filter::kSubIac;
        break;
      case Filter::kSubIac:
        // IAC SE closes it, IAC IAC is a data byte inside it; any other
        // command ends it too and is taken as a command.
        if (c == static_cast<char>(TELNET_SE)) {
          filter_ = Filter::kData;
        } else if (c == kIac) {
          filter_ = Filter::kSub;
        } else {
          kept->push_back(kIac);
          kept->push_back(c);
          filter_ = Filter::kData;
        }
        break;
    }
  }
}

void TelnetSession::receive(std::string_view bytes, std::string* data) {
  if (!telnet_ || failed_) return;
  std::string kept;
  dropSubnegotiations(bytes, &kept);
  data_ = data;
  if (!kept.empty()) telnet_recv(telnet_, kept.data(), kept.size());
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
