// A caller in the web terminal: the keys of a WebSocket's messages and the
// screen sent back in messages, each in a bounded buffer. libwebsockets
// drives the socket (see WebSource); the session reads and writes the link.
#ifndef VEL_TOOLS_BBSHOST_POSIX_WEB_LINK_H
#define VEL_TOOLS_BBSHOST_POSIX_WEB_LINK_H

#include <memory>
#include <string>
#include <vector>

#include "tools/bbshost/caller_link.h"

struct lws;

namespace vel {

// Keys held for a session that is not taking them: past this the socket is
// not read until the session takes some.
inline constexpr size_t kWebKeysHeld = 4096;
// The longest message of keys: the page sends keys and pastes in messages
// of at most 1024 bytes, so a longer one, announced or sent, in one frame
// or in many that never end, is no caller's and hangs up.
inline constexpr size_t kWebKeyMessage = 4096;
// Screen bytes in one message at most.
inline constexpr size_t kWebScreenMessage = 16384;
// Seconds a closing connection is given to take its last screen.
inline constexpr int kWebFarewellSeconds = 5;

// One WebSocket caller, shared by the link its session holds and by the
// source while libwebsockets holds the socket.
struct WebConnection {
  struct lws* wsi = nullptr;  // null once libwebsockets has closed it
  std::string address;        // the caller's, as the call log shows it
  std::string keys;           // typed, not yet taken by the session
  std::string screen;         // for the caller, from sent on
  size_t sent = 0;
  size_t message = 0;         // bytes of the key message being received
  bool paused = false;        // the socket is not read: keys is full
  bool ended = false;         // the caller has gone (or broke the limits)
  bool closing = false;       // the session is done: close once screen is out
};

// The link of a session; closing it sends what screen is left (for at most
// kWebFarewellSeconds) and closes the WebSocket.
std::unique_ptr<CallerLink> makeWebLink(std::shared_ptr<WebConnection> connection);

// A fragment of a received message: its bytes, those still to come in its
// frame, and whether it ends the message. Takes the keys, or marks the
// connection ended and returns false when the message is too long.
bool takeKeys(WebConnection& c, const char* data, size_t len, size_t frameLeft, bool messageEnds);

// The socket takes more: sends the next screen message. False when the
// connection is to be closed now (the session is done and the screen out).
bool sendScreen(WebConnection& c, std::vector<unsigned char>* scratch);

// Asks for the socket to be closed once what is queued has gone.
void closeWhenSent(WebConnection& c);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_POSIX_WEB_LINK_H
