// Little-endian integers, IEEE single-precision values and blank-filled text
// fields inside fixed byte records.
#ifndef VEL_COMMON_BYTE_CODEC_H
#define VEL_COMMON_BYTE_CODEC_H

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace vel {

// Bytes of a record that lie past the end of a short span read as blanks for
// text and zero for numbers.
inline uint8_t byteAt(std::span<const uint8_t> b, size_t i, uint8_t missing = 0) {
  return i < b.size() ? b[i] : missing;
}

inline void encodeInt16(uint8_t* dst, int v) {
  uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(v));
  dst[0] = static_cast<uint8_t>(u & 0xFF);
  dst[1] = static_cast<uint8_t>(u >> 8);
}

inline int decodeInt16(std::span<const uint8_t> b, size_t at) {
  uint16_t u = static_cast<uint16_t>(byteAt(b, at) | (byteAt(b, at + 1) << 8));
  return static_cast<int16_t>(u);
}

inline void encodeSingle(uint8_t* dst, float v) {
  uint32_t u = std::bit_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) dst[i] = static_cast<uint8_t>(u >> (8 * i));
}

inline float decodeSingle(std::span<const uint8_t> b, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(byteAt(b, at + i)) << (8 * i);
  return std::bit_cast<float>(u);
}

// text left-aligned in width bytes, filled with blanks, cut at the width.
inline void encodeText(uint8_t* dst, size_t width, std::string_view text) {
  std::memset(dst, ' ', width);
  std::memcpy(dst, text.data(), text.size() < width ? text.size() : width);
}

inline std::string decodeText(std::span<const uint8_t> b, size_t at, size_t width) {
  if (at <= b.size() && width <= b.size() - at)
    return std::string(reinterpret_cast<const char*>(b.data()) + at, width);
  std::string s(width, ' ');
  for (size_t i = 0; i < width; ++i) s[i] = static_cast<char>(byteAt(b, at + i, ' '));
  return s;
}

}  // namespace vel

#endif  // VEL_COMMON_BYTE_CODEC_H
