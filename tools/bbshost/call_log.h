// The host's log of calls: one line on standard output for every
// connection, when it ends, and the heading of each visit in the node's
// log.
#ifndef VEL_TOOLS_BBSHOST_CALL_LOG_H
#define VEL_TOOLS_BBSHOST_CALL_LOG_H

#include <string>

namespace vel {

// How a call ended, as the log says it.
inline constexpr const char* kEndedByCaller = "E";  // the batch ran to its end
inline constexpr const char* kEndedTimeUp = "time up";
inline constexpr const char* kEndedHangUp = "hang-up";
inline constexpr const char* kEndedIdle = "idle";
inline constexpr const char* kEndedLogin = "login time up";
inline constexpr const char* kEndedPassword = "wrong password";
inline constexpr const char* kEndedStopped = "host stopped";
inline constexpr const char* kEndedRunaway = "batch ran away";
inline constexpr const char* kEndedFailure = "node failure";
inline constexpr const char* kRefusedBusy = "refused: all nodes busy";
inline constexpr const char* kRefusedAddress = "refused: too many connections from the address";

// "YYYY-MM-DD HH:MM:SS" of the local clock.
std::string logTimestamp();

// One line of the call log: the time it ended, the node (0: none), the
// caller's address and names (empty: not given), when it began and how it
// ended. Names and address are cleaned of control bytes.
std::string callLogLine(const std::string& endedAt, int node, const std::string& address,
                        const std::string& caller, const std::string& began, const std::string& how);

// The line that heads a visit in NODE<n>.LOG, CR LF at both ends.
std::string visitHeading(const std::string& at, int node, const std::string& caller,
                         const std::string& address);

// How a visit ended by itself, told by the tail of its node's screen: the
// door menu's "TIME EXPIRED!" is time up; anything else the caller's E.
const char* endedBy(const std::string& screenTail);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_CALL_LOG_H
