#include "common/user_stat.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(UserStatRecord, ByteLayout) {
  UserStatRecord r;
  r.userName = "JOHN DOE";
  r.calls = 10;
  r.messages = -2;
  r.msgCallRatio = 1.5f;
  auto b = encodeUserStat(r);
  std::string expected = "JOHN DOE" + std::string(25, ' ') + std::string("\x0A\x00\xFE\xFF", 4) +
                         std::string("\x00\x00\xC0\x3F", 4) + std::string(23, ' ');
  EXPECT_EQ(std::string(b.begin(), b.end()), expected);
  UserStatRecord back = decodeUserStat(b);
  EXPECT_EQ(back.userName, "JOHN DOE" + std::string(25, ' '));
  EXPECT_EQ(back.calls, 10);
  EXPECT_EQ(back.messages, -2);
  EXPECT_EQ(back.msgCallRatio, 1.5f);
}

TEST(UserStatRecord, BlankRecordAndShortRecord) {
  auto b = encodeUserStat(blankUserStat());
  EXPECT_EQ(std::string(b.begin(), b.end()),
            std::string(33, ' ') + std::string(8, '\0') + std::string(23, ' '));
  std::vector<uint8_t> part = {'A', 'B'};
  UserStatRecord r = decodeUserStat(part);
  EXPECT_EQ(r.userName, "AB" + std::string(31, ' '));
  EXPECT_EQ(r.calls, 0);
}

TEST(UserStat, NameKeys) {
  EXPECT_EQ(nameKey("  Jane Roe  "), "JANE ROE");
  EXPECT_EQ(nameKey("\xE9t\xE9 ab"), "\xE9T\xE9 AB");  // only a-z change
}

// hasNameKey answers as comparing nameKey would, for names of every shape.
TEST(UserStat, HasNameKeyAgreesWithNameKey) {
  const char* names[] = {"  Jane Roe  ", "JANE ROE", "jane roe", "Jane  Roe", "", "   ",
                         "\xE9t\xE9", "\xC9T\xC9", "a", "A ", "zZ{`", "ZZ{`"};
  for (const char* name : names)
    for (const char* other : names) {
      const std::string key = nameKey(other);
      EXPECT_EQ(hasNameKey(name, key), nameKey(name) == key) << name << " / " << key;
    }
}

}  // namespace
}  // namespace vel
