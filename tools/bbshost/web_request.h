// What the web terminal takes from a WebSocket's opening request: the
// caller's address (behind the sysop's own web server, the one it names)
// and whether the page that opened it is the host's own.
#ifndef VEL_TOOLS_BBSHOST_WEB_REQUEST_H
#define VEL_TOOLS_BBSHOST_WEB_REQUEST_H

#include <string>

namespace vel {

// The caller's address: peer, the connection's own, unless peer is a
// loopback address (a web server on this machine passing the caller on)
// and forwardedFor (the X-Forwarded-For header) ends in a numeric address,
// which is then the caller's, written as peerAddressOf writes one. Only the
// last entry counts: the one the web server added; those before it are the
// caller's own words.
std::string callerAddress(const std::string& peer, const std::string& forwardedFor);

// Whether a browser's Origin header names the site of the Host header (the
// page was the host's own, reached at that name): "http://HOST" or
// "https://HOST", HOST compared without regard to case. No Origin at all (a
// program, not a page) passes; "null" and every other site do not, so that
// no page elsewhere can make its visitor's browser call the BBS.
bool sameOrigin(const std::string& origin, const std::string& host);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_WEB_REQUEST_H
