// The lines of the call log.
#include "tools/bbshost/call_log.h"

#include <time.h>

#include "tools/bbshost/door_info_file.h"

namespace vel {

std::string logTimestamp() {
  const time_t t = ::time(nullptr);
  struct tm tm;
  ::localtime_r(&t, &tm);
  char buf[32];
  ::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string callLogLine(const std::string& endedAt, int node, const std::string& address,
                        const std::string& caller, const std::string& began, const std::string& how) {
  const std::string who = cleanCallerText(caller, 64);
  const std::string from = cleanCallerText(address, 64);
  return endedAt + "  node " + (node > 0 ? std::to_string(node) : std::string("-")) + "  " +
         (from.empty() ? "-" : from) + "  " + (who.empty() ? "-" : who) + "  " +
         (began.empty() ? "" : "from " + began.substr(began.size() > 8 ? began.size() - 8 : 0) + "  ") +
         how;
}

std::string visitHeading(const std::string& at, int node, const std::string& caller,
                         const std::string& address) {
  return "\r\n===== " + at + "  node " + std::to_string(node) + "  " + cleanCallerText(caller, 64) +
         "  from " + cleanCallerText(address, 64) + " =====\r\n";
}

const char* endedBy(const std::string& screenTail) {
  return screenTail.find("TIME EXPIRED!") != std::string::npos ? kEndedTimeUp : kEndedByCaller;
}

}  // namespace vel
