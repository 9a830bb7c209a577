// MBF single-precision values from and to IEEE single precision.
#include "common/mbf.h"

#include <cmath>

#include "common/byte_codec.h"

namespace vel {

bool encodeMbfSingle(uint8_t* dst, float v) {
  if (!std::isfinite(v)) return false;
  int e = 0;
  // v = m * 2^e with 0.5 <= |m| < 1; MBF keeps e + 128 and the bits of m
  // after its leading 1 (which is implied, as in IEEE).
  const float m = std::frexp(std::fabs(v), &e);
  if (v == 0.0f || e + 128 < 1) {
    dst[0] = dst[1] = dst[2] = dst[3] = 0;
    return true;
  }
  if (e + 128 > 255) return false;
  // 24 significant bits of m, leading bit dropped; exact for every float that
  // is not subnormal, and subnormals are below the form's range anyway.
  const uint32_t fraction = static_cast<uint32_t>(std::ldexp(m, 24)) & 0x7FFFFF;
  dst[0] = static_cast<uint8_t>(fraction);
  dst[1] = static_cast<uint8_t>(fraction >> 8);
  dst[2] = static_cast<uint8_t>((fraction >> 16) | (v < 0 ? 0x80 : 0));
  dst[3] = static_cast<uint8_t>(e + 128);
  return true;
}

float decodeMbfSingle(std::span<const uint8_t> b, size_t at) {
  const int exponent = byteAt(b, at + 3);
  if (exponent == 0) return 0.0f;
  const uint8_t top = byteAt(b, at + 2);
  const uint32_t fraction = byteAt(b, at) | (byteAt(b, at + 1) << 8) |
                            (static_cast<uint32_t>(top & 0x7F) << 16) | 0x800000;
  const float v = std::ldexp(static_cast<float>(fraction), exponent - 128 - 24);
  return (top & 0x80) ? -v : v;
}

}  // namespace vel
