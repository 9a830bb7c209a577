#include "common/mbf.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace vel {
namespace {

struct MbfCase {
  float value;
  std::array<uint8_t, 4> bytes;
};

TEST(Mbf, EncodesTheTableOfValues) {
  const std::vector<MbfCase> cases = {
      {1.0f, {0x00, 0x00, 0x00, 0x81}},     {-1.0f, {0x00, 0x00, 0x80, 0x81}},
      {0.5f, {0x00, 0x00, 0x00, 0x80}},     {76020.0f, {0x00, 0x7A, 0x14, 0x91}},
      {2220.0f, {0x00, 0xC0, 0x0A, 0x8C}},  {0.0f, {0x00, 0x00, 0x00, 0x00}},
      {-0.0f, {0x00, 0x00, 0x00, 0x00}},    {10.0f, {0x00, 0x00, 0x20, 0x84}},
      {-2220.0f, {0x00, 0xC0, 0x8A, 0x8C}}, {0.1f, {0xCD, 0xCC, 0x4C, 0x7D}},
      {49500.0f, {0x00, 0x5C, 0x41, 0x90}},
  };
  for (const MbfCase& c : cases) {
    SCOPED_TRACE(c.value);
    std::array<uint8_t, 4> got{0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_TRUE(encodeMbfSingle(got.data(), c.value)) << c.value;
    EXPECT_EQ(got, c.bytes) << c.value;
    EXPECT_EQ(decodeMbfSingle(got, 0), c.value == 0 ? 0.0f : c.value) << c.value;
  }
}

TEST(Mbf, EdgesOfTheRange) {
  std::array<uint8_t, 4> got{};
  // The largest MBF value, just below 2^127, and the smallest, 2^-128.
  const float largest = std::ldexp(static_cast<float>(0xFFFFFF), 127 - 24);
  ASSERT_TRUE(encodeMbfSingle(got.data(), largest));
  EXPECT_EQ(got, (std::array<uint8_t, 4>{0xFF, 0xFF, 0x7F, 0xFF}));
  ASSERT_TRUE(encodeMbfSingle(got.data(), std::ldexp(1.0f, -128)));
  EXPECT_EQ(got, (std::array<uint8_t, 4>{0x00, 0x00, 0x00, 0x01}));
  // Below the range: zero.
  ASSERT_TRUE(encodeMbfSingle(got.data(), std::ldexp(1.0f, -129)));
  EXPECT_EQ(got, (std::array<uint8_t, 4>{0x00, 0x00, 0x00, 0x00}));
  ASSERT_TRUE(encodeMbfSingle(got.data(), std::numeric_limits<float>::denorm_min()));
  EXPECT_EQ(got, (std::array<uint8_t, 4>{0x00, 0x00, 0x00, 0x00}));
  // Beyond it: nothing written, false.
  got = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_FALSE(encodeMbfSingle(got.data(), std::ldexp(1.0f, 127)));
  EXPECT_FALSE(encodeMbfSingle(got.data(), -std::numeric_limits<float>::max()));
  EXPECT_FALSE(encodeMbfSingle(got.data(), std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(encodeMbfSingle(got.data(), std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(got, (std::array<uint8_t, 4>{0xEE, 0xEE, 0xEE, 0xEE}));
}

}  // namespace
}  // namespace vel
