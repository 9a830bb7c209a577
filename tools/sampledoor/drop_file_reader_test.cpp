// The sample door's reading of each drop-file kind the door menu writes.
#include "tools/sampledoor/drop_file_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"
#include "common/testing/text_builders.h"

namespace vel {
namespace {

using testing::blanks;
using testing::bytes;

std::string lines(const std::vector<std::string>& ls) { return testing::crlf(ls); }

std::string heyLines(int n) { return testing::crlf(std::vector<std::string>(static_cast<size_t>(n), "HI THERE!")); }

// The 52 lines of DOOR.SYS as the door menu writes them, with the port,
// name, seconds, minutes and graphics lines given.
std::string doorSys(const std::string& port, const std::string& name, const std::string& seconds,
                    const std::string& minutes, const std::string& graphics) {
  return lines({port, "9600", "8", "1", "9600", "Y", "N", "Y", "Y", name, "AUSTIN", "999-999-9999",
                "999-999-9999", "QUIXOTRY", "50", "0", "01/01/90", seconds, minutes, graphics, "24", "N",
                "", "0", "01/01/90", "0", "X", "0", "0", "0", "999999", "01/01/90", "C:\\RBBS",
                "C:\\RBBS", "THE SYSOP", name, "00:00", "N", "N", "Y", "7", "0", "01/01/90", "21:05",
                "00:00", "9999", "0", "0", "0", "", "0", "0"});
}

// The 33 lines of a WC1 door's CALINFO as the door menu writes them.
std::string calInfo() {
  return lines({"JANE DOE", "3", "AUSTIN", "50", "30", "COLOR", "QUIXOTRY", "1", "35", "20:30",
                "20:30", "ABCD", "0", "0", "0", "0", "999-999-9999", "12/19/90 20:30", "NOVICE",
                "N", "12/19/90", "1", "24", "1", "0", "0", "8  { Databits }", "REMOTE", "COM1",
                "01/01/80", "9600 ", "FALSE", "Normal Connection"});
}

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
       {{"CALINFO1.BBS", calInfo()}},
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
      {"DOOR.SYS of a remote caller with ANSI",
       {{"DOOR2.SYS", doorSys("COM1:", "JANE DOE", "1320", "22", "GR")}},
       "door2.sys",
       {"JANE DOE", 22, true, 1}},
      {"DOOR.SYS of a local caller, in the node's directory",
       {{"NODE1/DOOR.SYS", doorSys("COM0:", "JOHN DOE", "3300", "55", "NG")}},
       "NODE1\\DOOR.SYS",
       {"JOHN DOE", 55, false, 0}},
      {"DOOR32.SYS of a remote caller on a serial line (comm type 1)",
       {{"DOOR321.SYS", lines({"1", "3", "9600", "VELPORTA 4.0", "0", "JANE DOE", "ZORK THE GREAT", "50",
                               "41", "1", "1"})}},
       "DOOR321.SYS",
       {"JANE DOE", 41, true, 1}},
      {"DOOR32.SYS of a remote caller on standard input and output (comm type 0)",
       {{"NODE2/DOOR32.SYS", lines({"0", "0", "9600", "VELPORTA 4.0", "7", "JANE DOE", "ZORK", "50",
                                    "41", "1", "2"})}},
       "NODE2\\door32.sys",
       {"JANE DOE", 41, true, 0}},
      {"DOOR32.SYS of a local caller",
       {{"DOOR32.SYS", lines({"0", "0", "9600", "VELPORTA 4.0", "0", "JOHN DOE", "JOHN DOE", "50", "12",
                              "0", "2"})}},
       "DOOR32.SYS",
       {"JOHN DOE", 12, false, 0}},
      {"CALLINFO.BBS, the name the kits read",
       {{"CALLINFO.BBS", calInfo()}},
       "callinfo.bbs",
       {"JANE DOE", 30, true, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    testing::TempDir dir;
    for (const auto& [name, content] : r.files) {
      std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
      dir.write(name, content);
    }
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
  dir.write("DOORS.BAT", lines({"COM1:"}));
  dir.write("DOOR1.SYS", lines({"COM1:"}));
  auto fs = makePosixFileSystem(dir.path());
  DoorCaller c;
  EXPECT_EQ(readDropFile(*fs, "DORINFO1.DEF", &c).code(), kInputPastEnd);
  EXPECT_EQ(readDropFile(*fs, "PCBOARD1.SYS", &c).code(), kInputPastEnd);
  EXPECT_EQ(readDropFile(*fs, "DOORS.BAT", &c).code(), kBadFileName);
  EXPECT_EQ(readDropFile(*fs, "DOOR1.SYS", &c).code(), kInputPastEnd);
  EXPECT_EQ(readDropFile(*fs, "CALINFO9.BBS", &c).code(), kFileNotFound);
  EXPECT_EQ(dropKindOf("C:\\DOORS\\pcboard12.sys"), DropKind::kPcBoard);
  EXPECT_EQ(dropKindOf("DORINFO.DEF"), DropKind::kUnknown);
}

}  // namespace
}  // namespace vel
