// A caller's connection to the host: the descriptors to wait on, the bytes
// the caller types (the protocol taken out), the bytes for the caller's
// screen, all in bounded buffers.
#ifndef VEL_TOOLS_BBSHOST_CALLER_LINK_H
#define VEL_TOOLS_BBSHOST_CALLER_LINK_H

#include <memory>
#include <string>
#include <string_view>

namespace vel {

// Screen bytes a link holds for a caller who is not reading: past this the
// host stops reading from the caller (and from the node's programs) until
// there is room, so that no input makes the host's memory grow.
inline constexpr size_t kCallerBacklog = 64 * 1024;

class CallerLink {
 public:
  virtual ~CallerLink() = default;
  // The descriptor to wait on for the caller's bytes, and the one to wait on
  // for room for the caller's screen (the same for a socket); -1 once
  // closed.
  virtual int inFd() const = 0;
  virtual int outFd() const = 0;
  // Reads what the caller sent: the data is appended to *typed, answers to
  // the protocol are queued for the caller. False when the caller has gone
  // (the connection closed or broke, or broke the protocol beyond repair).
  virtual bool receive(std::string* typed) = 0;
  // Queues screen bytes for the caller.
  virtual void queue(std::string_view bytes) = 0;
  // Bytes queued and not yet sent.
  virtual size_t queued() const = 0;
  // Sends what it can of the queue in one write. False when the caller has
  // gone.
  virtual bool flush() = 0;
  virtual void close() = 0;
  // For a link driven from elsewhere (inFd -1: a web server's): whether the
  // caller's bytes or the caller's end are waiting for receive().
  virtual bool hasNews() const { return false; }
  // For such a link: the caller's end has come (typed bytes may still wait
  // before it), which the session takes even while it reads no keys.
  virtual bool hasEnded() const { return false; }
  // The caller's address as the sysop reads it ("127.0.0.1", "::1"), or
  // what the connection is ("standard input") when it has none.
  virtual const std::string& address() const = 0;
};

// A telnet caller on a connected socket: the host's offers are queued at
// once. Nagle's algorithm is off, so that each key's echo goes out at once.
std::unique_ptr<CallerLink> makeTelnetLink(int socket, std::string address);

// A caller on plain byte streams with no protocol (standard input and
// output under an SSH server, or a parent BBS): in may be out.
std::unique_ptr<CallerLink> makeStreamLink(int in, int out, std::string address);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_CALLER_LINK_H
