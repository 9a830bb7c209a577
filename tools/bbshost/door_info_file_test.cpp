// DORINFO<n>.DEF as the host writes it, and caller text made safe for it.
#include "tools/bbshost/door_info_file.h"

#include <gtest/gtest.h>

#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"

namespace vel {
namespace {

TEST(DoorInfoFile, TwelveLinesForARemoteCaller) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  CallerDetails c;
  c.bbsName = "THE VELMORA'S LAIR";
  c.sysopFirstName = "ALICE";
  c.sysopLastName = "SYSOP";
  c.firstName = "jane";
  c.lastName = "doe";
  c.city = "AUSTIN, TX";
  c.securityLevel = 75;
  c.minutesLeft = 45;
  c.ansi = true;
  c.baud = 2400;
  ASSERT_TRUE(writeDoorInfoFile(*fs, 2, "COM1", c).ok());
  EXPECT_EQ(dir.read("DORINFO2.DEF"),
            "THE VELMORA'S LAIR\r\nALICE\r\nSYSOP\r\nCOM1\r\n2400 BAUD,N,8,1\r\n 0 \r\nJANE\r\n"
            "DOE\r\nAUSTIN, TX\r\n 1 \r\n 75 \r\n 45 \r\n");
}

// A CR or LF inside a name would end its line early and let the caller
// write the lines after it (the security level among them).
TEST(DoorInfoFile, CallerTextCannotAddLines) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  CallerDetails c;
  c.firstName = "EVE\r\nCOM0\r\n";
  c.lastName = "X\r 32767 \n";
  c.city = "\x1b[2JTOWN\x7f";
  c.minutesLeft = 60;
  c.securityLevel = 10;
  ASSERT_TRUE(writeDoorInfoFile(*fs, 1, "COM0", c).ok());
  EXPECT_EQ(dir.read("DORINFO1.DEF"),
            "VELMORA TEST BBS\r\nTHE\r\nSYSOP\r\nCOM0\r\n9600 BAUD,N,8,1\r\n 0 \r\nEVECOM0\r\n"
            "X 32767\r\n[2JTOWN\r\n 0 \r\n 10 \r\n 60 \r\n");
}

TEST(DoorInfoFile, CleaningTable) {
  struct Row {
    const char* typed;
    size_t width;
    const char* clean;
  } rows[] = {
      {"  JANE  ", 15, "JANE"},
      {"JA\tNE", 15, "JANE"},
      {"\x01\x02\x03", 15, ""},
      {"ABCDEFGHIJKLMNOPQRST", 15, "ABCDEFGHIJKLMNO"},
      {"ABCDEFGHIJKLMN  XYZ", 15, "ABCDEFGHIJKLMN"},
      {"O'BRIEN-SMITH", 15, "O'BRIEN-SMITH"},
      {"a|b<c>d%e&f^g;h", 20, "a|b<c>d%e&f^g;h"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(cleanCallerText(r.typed, r.width), r.clean);
  }
  EXPECT_EQ(cleanName(" jane\r"), "JANE");
}

}  // namespace
}  // namespace vel
