// A parent BBS's drop file read for its caller: the files as Synchronet,
// Mystic and ENiGMA write them on Linux, whole, and the files it refuses.
#include "tools/bbshost/parent_drop_file.h"

#include <gtest/gtest.h>

#include "tools/bbshost/parent_drop_file_samples.h"

namespace vel {
namespace {

using namespace samples;

// The file gives the caller want, field by field.
void expectRead(const char* fileName, const char* bytes, const ParentCaller& want) {
  ParentCaller got;
  std::string error;
  ASSERT_TRUE(readParentDropFile(fileName, bytes, &got, &error)) << error;
  EXPECT_EQ(got.firstName, want.firstName);
  EXPECT_EQ(got.lastName, want.lastName);
  EXPECT_EQ(got.city, want.city);
  EXPECT_EQ(got.securityLevel, want.securityLevel);
  EXPECT_EQ(got.minutesLeft, want.minutesLeft);
  EXPECT_EQ(got.ansi, want.ansi);
  EXPECT_EQ(got.baud, want.baud);
  EXPECT_EQ(got.node, want.node);
  EXPECT_EQ(got.socket, want.socket);
}

TEST(ParentDropFile, ReadsTheCallerOfEachParent) {
  struct Row {
    const char* fileName;
    const char* bytes;
    ParentCaller want;
  } rows[] = {
      {"DOOR32.SYS", kSynchronetStdioDoor32, {"JOHN", "SMITH", "", 50, 45, true, 38400, 3, -1}},
      {"DOOR32.SYS", kSynchronetSocketDoor32, {"JOHN", "SMITH", "", 50, 45, true, 38400, 3, 10}},
      {"door32.sys", kMysticDoor32, {"JOHN", "SMITH", "", 50, 45, true, 38400, 3, 0}},
      {"door32.sys", kEnigmaDoor32, {"JOHN", "SMITH", "", 30, 546, true, 115200, 3, -1}},
      {"DOOR.SYS", kSynchronetDoorSys, {"JSMITH", "", "Austin, TX", 50, 45, true, 38400, 3, -1}},
      {"DOOR.SYS", kMysticDoorSys, {"JOHN", "SMITH", "Austin, TX", 50, 45, true, 38400, 3, -1}},
      {"DOOR.SYS", kEnigmaDoorSys, {"JOHN", "SMITH", "Austin, TX", 30, 256, true, 57600, 3, -1}},
      {"DORINFO3.DEF", kSynchronetDorInfo, {"JSMITH", "", "AUSTIN, TX", 50, 45, true, 38400, 0, -1}},
      {"DORINFO1.DEF", kMysticDorInfo, {"JSMITH", "", "Austin, TX", 50, 45, true, 38400, 0, -1}},
      {"dorinfo3.def", kEnigmaDorInfo, {"JSMITH", "", "Austin, TX", 30, 546, true, 57600, 0, -1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bytes);
    expectRead(r.fileName, r.bytes, r.want);
  }
}

// What the host keeps of a name and of odd values: no control byte, no
// percent sign (names reach batch lines), upper case, each name cut to 15;
// an ASCII caller; a rate no line runs at; the alias for a blank real name;
// minutes past the larger of DOOR.SYS's two counts.
TEST(ParentDropFile, CleansNamesAndValues) {
  struct Row {
    const char* fileName;
    const char* bytes;
    ParentCaller want;
  } rows[] = {
      {"DOOR32.SYS", "0\n-1\n0\nX\n1\nMary\x1b[2J Ann%1 Van Der Berghe-Smythe\nM\n 20 \n-5\n0\n0\n",
       {"MARY[2J", "ANN1 VAN DER BE", "", 20, 0, false, 0, 0, -1}},
      {"DOOR32.SYS", "0\n-1\n1200\nX\n1\n   \nzed\n99999\n10\n2\n12\n",
       {"ZED", "", "", 32767, 10, true, 1200, 12, -1}},
      {"DOOR.SYS",
       "COM0:\n0\n8\n1\n0\nY\nY\nY\nY\nAL SMITH\n\x07Ghost\x7fTown\n\n\nPW\n10\n1\n01/01/26\n"
       "900\n10\nNG\n",
       {"AL", "SMITH", "GhostTown", 10, 15, false, 0, 1, -1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bytes);
    expectRead(r.fileName, r.bytes, r.want);
  }
}

TEST(ParentDropFile, RefusesWhatIsNoCallersFile) {
  struct Row {
    const char* fileName;
    const char* bytes;
    const char* error;
  } rows[] = {
      {"CHAIN.TXT", kMysticDoor32, "not a DOOR32.SYS, DOOR.SYS or DORINFO<n>.DEF"},
      {"DOOR32.SYS", "2\n0\n38400\nMystic\n7\nJOHN SMITH\nJsmith\n50\n45\n1\n",
       "a DOOR32.SYS has at least 11 lines, this one 10"},
      {"DOOR32.SYS", "", "a DOOR32.SYS has at least 11 lines, this one 0"},
      {"DOOR32.SYS", "2\n0\n38400\nMystic\n7\nJOHN SMITH\nJsmith\nFifty\n45\n1\n3\n",
       "line 8 of the DOOR32.SYS (security level) is not a number: \"Fifty\""},
      {"DOOR32.SYS", "2\n0\n38400\nMystic\n7\n\n\x01\n50\n45\n1\n3\n", "the file names no caller"},
      {"DOOR.SYS", kSynchronetDorInfo, "a DOOR.SYS has at least 20 lines, this one 12"},
      {"DOOR.SYS", "COM1:\n38400\n8\nCOM1\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n",
       "line 4 of the DOOR.SYS (node) is not a number: \"COM1\""},
      {"DORINFO1.DEF", "BBS\nA\nB\nCOM1\n2400\n0\nJOE\nBLOW\nTOWN\nYES\n50\n45\n",
       "line 10 of the DORINFO1.DEF (graphics) is not a number: \"YES\""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.error);
    ParentCaller got;
    std::string error;
    EXPECT_FALSE(readParentDropFile(r.fileName, r.bytes, &got, &error));
    EXPECT_EQ(error, r.error);
  }
}

}  // namespace
}  // namespace vel
