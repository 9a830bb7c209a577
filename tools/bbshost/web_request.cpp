// The web terminal's request checks.
#include "tools/bbshost/web_request.h"

#include <arpa/inet.h>
#include <strings.h>

namespace vel {
namespace {

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// The numeric address in text written the usual way (an IPv4 one in IPv6
// dress as IPv4); "" when text is no address.
std::string numericAddress(const std::string& text) {
  char out[INET6_ADDRSTRLEN] = "";
  unsigned char bytes[16];
  if (::inet_pton(AF_INET, text.c_str(), bytes) == 1) {
    ::inet_ntop(AF_INET, bytes, out, sizeof out);
  } else if (::inet_pton(AF_INET6, text.c_str(), bytes) == 1) {
    static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    bool mapped = true;
    for (int i = 0; i < 12; ++i) mapped = mapped && bytes[i] == kMapped[i];
    if (mapped) {
      ::inet_ntop(AF_INET, bytes + 12, out, sizeof out);
    } else {
      ::inet_ntop(AF_INET6, bytes, out, sizeof out);
    }
  }
  return out;
}

bool isLoopback(const std::string& address) { return address == "::1" || address.rfind("127.", 0) == 0; }

}  // namespace

std::string callerAddress(const std::string& peer, const std::string& forwardedFor) {
  if (!isLoopback(peer) || forwardedFor.empty()) return peer;
  const size_t comma = forwardedFor.rfind(',');
  const std::string forwarded = numericAddress(trimmed(forwardedFor.substr(comma == std::string::npos ? 0 : comma + 1)));
  return forwarded.empty() ? peer : forwarded;
}

bool sameOrigin(const std::string& origin, const std::string& host) {
  if (origin.empty()) return true;
  for (const char* scheme : {"http://", "https://"}) {
    const std::string prefix = scheme;
    if (origin.size() > prefix.size() && ::strncasecmp(origin.c_str(), scheme, prefix.size()) == 0)
      return !host.empty() && ::strcasecmp(origin.c_str() + prefix.size(), host.c_str()) == 0;
  }
  return false;
}

}  // namespace vel
