// USERSTAT's 64-byte caller statistics record and the host's 128-byte USERS
// record as far as this system reads it.
#ifndef VEL_COMMON_USER_STAT_H
#define VEL_COMMON_USER_STAT_H

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vel {

inline constexpr int kUserStatRecordSize = 64;
inline constexpr int kHostUserRecordSize = 128;

struct UserStatRecord {
  std::string userName = std::string(33, ' ');  // 0, 33
  int calls = 0;                                // 33, signed 16-bit
  int messages = 0;                             // 35, signed 16-bit
  float msgCallRatio = 0;                       // 37, IEEE single
  // 41, 23 bytes of filler: always written as blanks.
};

// The blank record: 33 blanks, 0, 0, 0.0, 23 blanks.
inline UserStatRecord blankUserStat() { return UserStatRecord{}; }

std::array<uint8_t, kUserStatRecordSize> encodeUserStat(const UserStatRecord& r);
// Missing bytes of a short record read as blanks for text, zero for numbers.
UserStatRecord decodeUserStat(std::span<const uint8_t> bytes);

// The fields of a host USERS record that the system reads. The file itself is
// the host's: this system changes nothing in it but the call count (VELCLEAR).
struct HostUserRecord {
  std::string userName;  // 0, 31
  int callCount = 0;     // 48, signed 16-bit
  int downloads = 0;     // 122, signed 16-bit
  int uploads = 0;       // 124, signed 16-bit
};

inline constexpr size_t kHostCallCountOffset = 48;
inline constexpr size_t kHostDownloadsOffset = 122;
inline constexpr size_t kHostUploadsOffset = 124;

HostUserRecord decodeHostUser(std::span<const uint8_t> bytes);

// The key of a name: trimmed, letters a-z in upper case.
std::string nameKey(std::string_view name);
// The same key, made in *key (whose room is used again).
void assignNameKey(std::string_view name, std::string* key);
// Whether nameKey(name) is key, without making the key.
bool hasNameKey(std::string_view name, std::string_view key);

}  // namespace vel

#endif  // VEL_COMMON_USER_STAT_H
