// USERSTAT's 64-byte caller statistics record and the host's 128-byte USERS
// record as far as this system reads it.
#ifndef VEL_COMMON_USER_STAT_H
#define VEL_COMMON_USER_STAT_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vel {

// Where the fields of the 64-byte USERSTAT record lie: every reader and
// writer of the record, the fast paths that read a field in place among them,
// goes by these.
inline constexpr int kUserStatRecordSize = 64;
inline constexpr size_t kStatNameWidth = 33;       // userName at 0, blank-filled text
inline constexpr size_t kStatCallsOffset = 33;     // calls, signed 16-bit
inline constexpr size_t kStatMessagesOffset = 35;  // messages, signed 16-bit
inline constexpr size_t kStatRatioOffset = 37;     // msgCallRatio, IEEE single
inline constexpr size_t kStatFillerOffset = 41;    // filler, always blanks
inline constexpr size_t kStatFillerWidth = 23;
static_assert(kStatFillerOffset + kStatFillerWidth == kUserStatRecordSize);

// HostUserRecord: the fields of the host's 128-byte USERS record that this
// system reads. The file itself is the host's: this system changes nothing
// in it but the call count (VELCLEAR).
inline constexpr int kHostUserRecordSize = 128;
inline constexpr size_t kHostNameWidth = 31;         // userName at 0, blank-filled text
inline constexpr size_t kHostCallCountOffset = 48;   // callCount, signed 16-bit
inline constexpr size_t kHostDownloadsOffset = 122;  // downloads, signed 16-bit
inline constexpr size_t kHostUploadsOffset = 124;    // uploads, signed 16-bit

struct UserStatRecord {
  std::string userName = std::string(kStatNameWidth, ' ');
  int calls = 0;
  int messages = 0;
  float msgCallRatio = 0;
};

// The blank record: 33 blanks, 0, 0, 0.0, 23 blanks.
inline UserStatRecord blankUserStat() { return UserStatRecord{}; }

std::array<uint8_t, kUserStatRecordSize> encodeUserStat(const UserStatRecord& r);
// Missing bytes of a short record read as blanks for text, zero for numbers.
UserStatRecord decodeUserStat(std::span<const uint8_t> bytes);

// The key of a name: trimmed, letters a-z in upper case.
std::string nameKey(std::string_view name);
// The same key, made in *key (whose room is used again).
void assignNameKey(std::string_view name, std::string* key);
// Whether nameKey(name) is key, without making the key.
bool hasNameKey(std::string_view name, std::string_view key);

// The FNV-1a 64-bit hash of bytes: the host index's hash of a name key, and
// the checksum that seals VELTALLY's copy of USERSTAT in TEMP.FIL.
inline uint64_t fnv1a64(std::string_view bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace vel

#endif  // VEL_COMMON_USER_STAT_H
