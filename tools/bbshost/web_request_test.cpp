// The web terminal's request checks: the caller's address behind a web
// server, and the page's origin.
#include "tools/bbshost/web_request.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(WebRequest, CallerAddress) {
  struct Row {
    const char* peer;
    const char* forwardedFor;
    const char* address;
  } rows[] = {
      {"203.0.113.9", "", "203.0.113.9"},
      // Only a web server on this machine is taken at its word...
      {"127.0.0.1", "203.0.113.9", "203.0.113.9"},
      {"127.0.0.5", "203.0.113.9", "203.0.113.9"},
      {"::1", "2001:db8::7", "2001:db8::7"},
      {"203.0.113.9", "198.51.100.1", "203.0.113.9"},
      {"10.0.0.1", "198.51.100.1", "10.0.0.1"},
      // ...and only the address it added last, whatever the caller sent
      // before it.
      {"127.0.0.1", "198.51.100.1, 203.0.113.9", "203.0.113.9"},
      {"127.0.0.1", "198.51.100.1,203.0.113.9 ", "203.0.113.9"},
      // Written as the host writes addresses.
      {"127.0.0.1", "::ffff:203.0.113.9", "203.0.113.9"},
      {"127.0.0.1", "2001:DB8:0:0::7", "2001:db8::7"},
      // No address at its end: the connection's own.
      {"127.0.0.1", "unknown", "127.0.0.1"},
      {"127.0.0.1", "203.0.113.9, ", "127.0.0.1"},
      {"127.0.0.1", "203.0.113.9:4000", "127.0.0.1"},
      {"127.0.0.1", "203.0.113.256", "127.0.0.1"},
      {"127.0.0.1", "\r\nnode 1", "127.0.0.1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.peer) + " / " + r.forwardedFor);
    EXPECT_EQ(callerAddress(r.peer, r.forwardedFor), r.address);
  }
}

TEST(WebRequest, SameOrigin) {
  struct Row {
    const char* origin;
    const char* host;
    bool same;
  } rows[] = {
      {"", "127.0.0.1:8080", true},  // not a page: a program of the caller's
      {"http://127.0.0.1:8080", "127.0.0.1:8080", true},
      {"https://bbs.example.org", "bbs.example.org", true},
      {"HTTP://BBS.Example.ORG", "bbs.example.org", true},
      {"http://[::1]:8080", "[::1]:8080", true},
      {"http://evil.example", "127.0.0.1:8080", false},
      {"http://127.0.0.1:9999", "127.0.0.1:8080", false},
      {"http://bbs.example.org", "", false},
      {"null", "127.0.0.1:8080", false},
      {"file://", "127.0.0.1:8080", false},
      {"http://", "", false},
      {"ws://127.0.0.1:8080", "127.0.0.1:8080", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.origin) + " / " + r.host);
    EXPECT_EQ(sameOrigin(r.origin, r.host), r.same);
  }
}

}  // namespace
}  // namespace vel
