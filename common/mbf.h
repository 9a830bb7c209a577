// Microsoft Binary Format single-precision values: the 4-byte reals that
// BASIC-era doors read from a PCBoard drop file.
#ifndef VEL_COMMON_MBF_H
#define VEL_COMMON_MBF_H

#include <cstdint>
#include <span>

namespace vel {

// Writes v as 4 MBF bytes: the 23 fraction bits low byte first in bytes 0-2
// with the sign in the top bit of byte 2, and the exponent biased by 129 in
// byte 3 (1 is 00 00 00 81). Zero, and values too small for the form, are four
// zero bytes. Returns false, writing nothing, for a value beyond the form's
// range (2^127 and more), an infinity or a NaN.
bool encodeMbfSingle(uint8_t* dst, float v);

// The value of 4 MBF bytes at b[at]; bytes past the end of b read as zero.
float decodeMbfSingle(std::span<const uint8_t> b, size_t at);

}  // namespace vel

#endif  // VEL_COMMON_MBF_H
