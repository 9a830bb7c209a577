// One telnet caller's protocol through libtelnet: the host offers
// suppress-go-ahead and its own echo and refuses every other option; data is
// escaped and unescaped, and a telnet line end reaches the node as one CR.
// Neither option the host speaks has a subnegotiation, so every one the
// client sends is dropped whole, however long, before libtelnet sees it: no
// compressed stream is ever inflated, and no subnegotiation byte ever
// becomes typed text.
#ifndef VEL_TOOLS_BBSHOST_TELNET_SESSION_H
#define VEL_TOOLS_BBSHOST_TELNET_SESSION_H

#include <string>
#include <string_view>

struct telnet_t;
union telnet_event_t;

namespace vel {

class TelnetSession {
 public:
  // Queues the offers (WILL ECHO, WILL SUPPRESS-GO-AHEAD) for the client.
  TelnetSession();
  ~TelnetSession();
  TelnetSession(const TelnetSession&) = delete;
  TelnetSession& operator=(const TelnetSession&) = delete;

  // Takes bytes from the client; the data they carry is appended to *data,
  // CR LF and CR NUL as one CR (also when the pair is split between calls).
  // Answers to the client's negotiation are queued for it.
  void receive(std::string_view bytes, std::string* data);
  // Queues data for the client, IAC bytes doubled.
  void send(std::string_view data);
  // The bytes queued for the client; the queue is emptied.
  std::string takeOutput();
  bool hasOutput() const { return !output_.empty(); }
  // True once the client has broken the protocol beyond repair.
  bool failed() const { return failed_; }

 private:
  static void onEvent(telnet_t* telnet, telnet_event_t* event, void* self);
  // bytes without the subnegotiations, appended to *kept.
  void dropSubnegotiations(std::string_view bytes, std::string* kept);

  // Where the filter of subnegotiations stands between two receive calls.
  enum class Filter { kData, kIac, kSub, kSubIac };
  Filter filter_ = Filter::kData;

  telnet_t* telnet_ = nullptr;
  std::string output_;
  std::string* data_ = nullptr;  // where receive() puts data
  bool afterCr_ = false;
  bool failed_ = false;
};

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_TELNET_SESSION_H
