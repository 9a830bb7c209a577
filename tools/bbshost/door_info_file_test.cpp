// DORINFO<n>.DEF as the host writes it, and caller text made safe for it.
#include "tools/bbshost/door_info_file.h"

#include <gtest/gtest.h>

#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"
#include "common/testing/text_builders.h"

namespace vel {
namespace {

CallerDetails caller(std::string first, std::string last, std::string city, int security,
                     int minutes, bool ansi, long baud) {
  CallerDetails c;
  c.firstName = std::move(first);
  c.lastName = std::move(last);
  c.city = std::move(city);
  c.securityLevel = security;
  c.minutesLeft = minutes;
  c.ansi = ansi;
  c.baud = baud;
  return c;
}

// The twelve lines, and caller text that cannot add lines: a CR or LF in a
// name would end its line early and let the caller write the lines after it
// (the security level among them).
TEST(DoorInfoFile, TwelveLines) {
  struct Row {
    const char* name;
    int node;
    const char* comPort;
    CallerDetails caller;
    std::string file;
  } rows[] = {
      {"a remote caller with ANSI", 2, "COM1", caller("jane", "doe", "AUSTIN, TX", 75, 45, true, 2400),
       testing::crlf({"VELMORA TEST BBS", "THE", "SYSOP", "COM1", "2400 BAUD,N,8,1", " 0 ", "JANE",
                      "DOE", "AUSTIN, TX", " 1 ", " 75 ", " 45 "})},
      {"names and city with line ends and escapes", 1, "COM0",
       caller("EVE\r\nCOM0\r\n", "X\r 32767 \n", "\x1b[2JTOWN\x7f", 10, 60, false, 9600),
       testing::crlf({"VELMORA TEST BBS", "THE", "SYSOP", "COM0", "9600 BAUD,N,8,1", " 0 ", "EVECOM0",
                      "X 32767", "[2JTOWN", " 0 ", " 10 ", " 60 "})},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::TempDir dir;
    auto fs = makePosixFileSystem(dir.path());
    ASSERT_TRUE(writeDoorInfoFile(*fs, r.node, r.comPort, r.caller).ok());
    EXPECT_EQ(dir.read(doorInfoFileName(r.node)), r.file);
  }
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
      {"JANE\x9b" "2J", 15, "JANE2J"},
      {"DOE\xc2\x9b" "2J\x80\x9f", 15, "DOE\xc2" "2J"},
      {"M\xfcLLER \xa0\xe9", 15, "M\xfcLLER \xa0\xe9"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(cleanCallerText(r.typed, r.width), r.clean);
  }
  EXPECT_EQ(cleanName(" jane\r"), "JANE");
  EXPECT_EQ(cleanName("%0x%%9 |a<b>c&d^e;f"), "0X9 |A<B>C&D^E;");
  EXPECT_EQ(cleanName("\x9b" "2Jbob"), "2JBOB");
}

}  // namespace
}  // namespace vel
