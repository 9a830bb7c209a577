// VELCLEAR: sets every caller's call count in the host's USERS file to 0.
#ifndef VEL_CLEAR_CLEAR_H
#define VEL_CLEAR_CLEAR_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/platform/platform.h"

namespace vel {

inline constexpr const char* kUsersFileName = "USERS";

// A slot that holds no caller: every byte of its name (bytes 0-30) is a
// blank or a zero byte (zero bytes where the host never wrote the file).
bool isEmptyUserSlot(std::span<const uint8_t> record);

// The record with callCount (bytes 48-49) set to 00 00 and every other byte
// as it was.
std::vector<uint8_t> withCallCountCleared(std::span<const uint8_t> record);

// One run of VELCLEAR (it takes no arguments). Its lines go to the console
// device; a failure stops the run with the platform's message (and the file
// and the reason on standard error) and the result
// 1, the records reset until then staying reset. Otherwise the result is 0.
int runClear(Platform& platform, const std::vector<std::string>& args);

}  // namespace vel

#endif  // VEL_CLEAR_CLEAR_H
