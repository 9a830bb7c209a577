// The sample door's reading of each drop-file kind the door menu writes.
#include "tools/sampledoor/drop_file_reader.h"

#include <gtest/gtest.h>

#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"
#include "common/testing/text_builders.h"

namespace vel {
namespace {

using testing::blanks;
using testing::bytes;

std::string lines(const std::vector<std::string>& ls) { return testing::crlf(ls); }

std::string heyLines(int n) { return testing::crlf(std::vector<std::string>(static_cast<size_t>(n), "HI THERE!")); }

TEST(DropFileReader, EveryKind) {
  struct Row {
    const char* kind;
    std::map<std::string, std::string> files;
    std::string name;
    DoorCaller caller;
  } rows[] = {
      {"rewritten DORINFO",
       {{"DORINFO2.DEF", lines({"BBS", "A", "B", "COM1", "2400 BAUD,N,8,1", " 0 ", "JANE", "DOE",
                                "AUSTIN", " 0 ", " 50 ", " 23 "})}},
       "dorinfo2.def",
       {"JANE DOE", 23, false, 1}},
      {"CALINFO of a WC1 door",
       {{"CALINFO1.BBS",
         lines({"JANE DOE", "3", "AUSTIN", "50", "30", "COLOR", "QUIXOTRY", "1", "35", "20:30",
                "20:30", "ABCD", "0", "0", "0", "0", "999-999-9999", "12/19/90 20:30", "NOVICE",
                "N", "12/19/90", "1", "24", "1", "0", "0", "8  { Databits }", "REMOTE", "COM1",
                "01/01/80", "9600 ", "FALSE", "Normal Connection"})}},
       "calinfo1.bbs",
       {"JANE DOE", 30, true, 1}},
      {"PCBOARD.SYS version 14, local",
       {{"PCBOARD1.SYS",
         "-1 0 0 0N 0" + std::string("YA") + "9600 LOCAL" + bytes({0x02, 0x00}) + "JOHN" + blanks(23) +
             bytes({0x00, 0x3E, 0x14, 0x91}) + "21:05" + bytes({0x37, 0x00, 0x00, 0x00, 0x01}) +
             "0000100001" + bytes({0x00, 0x00, 0x00, 0x00}) + blanks(4) + "JOHN DOE" + blanks(17) +
             bytes({0x3C, 0x00, 0x01}) + "00:00 0 0" + bytes({0x00, 0x00, 0x00, 0x00}) + "0" +
             blanks(2)}},
       "PCBOARD1.SYS",
       {"JOHN DOE", 55, true, 0}},
      {"PCBOARD.SYS version 12, port from PCBOARD.DAT",
       {{"PCBOARD3.SYS",
         "-1 0 0 0 0" + std::string("2400") + "JANE DOE" + blanks(19) + "JANE" + blanks(11) + " 0" +
             blanks(12) + bytes({0x02, 0x00}) + bytes({0x00, 0x3E, 0x14, 0x91}) +
             bytes({0x00, 0x00, 0x61, 0x8B}) + bytes({0x00, 0x3E, 0x14, 0x91}) + "21:05" +
             bytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}) + blanks(21) + "0" +
             bytes({0x00, 0x00}) + "     0A"},
        {"PCBOARD3.DAT",
         "*** PCBoard Version 12.0 data pcbfile ***\r\n" + heyLines(42) + "COM2\r\n2400 \r\n"}},
       "PCBOARD3.SYS",
       {"JANE DOE", 30, false, 2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    testing::TempDir dir;
    for (const auto& [name, content] : r.files) dir.write(name, content);
    auto fs = makePosixFileSystem(dir.path());
    DoorCaller got;
    ASSERT_TRUE(readDropFile(*fs, r.name, &got).ok());
    EXPECT_EQ(got, r.caller);
  }
}

TEST(DropFileReader, UnknownKindsAndShortFiles) {
  testing::TempDir dir;
  dir.write("DORINFO1.DEF", lines({"BBS", "A", "B", "COM0"}));
  dir.write("PCBOARD1.SYS", std::string(100, ' '));
  dir.write("DOOR.SYS", lines({"COM1:"}));
  auto fs = makePosixFileSystem(dir.path());
  DoorCaller c;
  EXPECT_EQ(readDropFile(*fs, "DORINFO1.DEF", &c).code(), kInputPastEnd);
  EXPECT_EQ(readDropFile(*fs, "PCBOARD1.SYS", &c).code(), kInputPastEnd);
  EXPECT_EQ(readDropFile(*fs, "DOOR.SYS", &c).code(), kBadFileName);
  EXPECT_EQ(readDropFile(*fs, "CALINFO9.BBS", &c).code(), kFileNotFound);
  EXPECT_EQ(dropKindOf("C:\\DOORS\\pcboard12.sys"), DropKind::kPcBoard);
  EXPECT_EQ(dropKindOf("DORINFO.DEF"), DropKind::kUnknown);
}

}  // namespace
}  // namespace vel
