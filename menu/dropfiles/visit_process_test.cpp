// One whole local visit through the built VELPORTA on a pseudo-terminal, at a
// frozen clock: a door picked, the files it leaves compared whole, then the
// second run of the visit from the resume file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/door_menu_file.h"
#include "common/testing/child_process.h"
#include "menu/dropfiles/drop_test_fixture.h"

namespace vel {
namespace {

using testing::blanks;
using testing::bytes;
using testing::crlf;

// VELPORTA <node> on a pseudo-terminal with the clock frozen at frozenAt,
// drive C: mapped to driveC.
testing::ChildOptions visit(const std::string& dir, const std::string& node,
                            const std::string& frozenAt, const std::string& driveC) {
  return {.argv = {VELPORTA_PATH, node},
          .dir = dir,
          .env = {"VEL_DRIVE_C=" + driveC},
          .input = testing::Stdio::kTerminal,
          .output = testing::Stdio::kTerminal,
          .clockAt = frozenAt,
          .clockFrozen = true};
}

std::string doorBytes(const std::string& description, const std::string& bbsType,
                      const std::string& remote, const std::string& local) {
  DoorRecord d = blankDoor();
  d.description = description;
  d.bbsType = bbsType;
  d.remoteBatFile = remote;
  d.localBatFile = local;
  const auto b = encodeDoor(d);
  return std::string(b.begin(), b.end());
}

TEST(VisitProcess, LocalCallerEntersAPcBoardDoorAndComesBack) {
  testing::TempDir doors;
  testing::TempDir driveC;
  ::mkdir(driveC.file("RBBS").c_str(), 0755);
  driveC.write("RBBS/MESSAGES", std::string(3 * 128, 'M'));
  doors.write("VELNODE1.DEF", crlf({"DOORS.BAT", " 2 ", "ARENAS FOR THE BRAVE",
                                         "C:\\RBBS\\MESSAGES", " 2 ", " 100 ", "N"}));
  doors.write("DORINFO1.DEF",
              crlf({"THE VELMORA'S LAIR", "ALICE", "SYSOP", "COM0", "9600 BAUD,N,8,1",
                         " 0 ", "JOHN", "DOE", "AUSTIN", " 1 ", " 50 ", " 60 "}));
  doors.write("VELLIST1.DEF", doorBytes("ARENA OF DEATH", "PCB14", "ARENA.BAT", "LOCAL.BAT") +
                                  doorBytes("WIZARD'S TOWER", "QUICK", "TOWER.BAT", ""));
  doors.write("RCTTY1.BAT", "OLD.BAT 1\r\nDOORS.BAT\r\n");
  const std::string lastPrompt = "Enter Selection (or 'R' to relist or 'E' to exit): ";
  const std::string doorLines = blanks(16) + " 1  ARENA OF DEATH" + blanks(19) + "\r\n" +
                                blanks(16) + " 2  WIZARD'S TOWER" + blanks(19) + "\r\n";

  // First run of the visit: the host's door information file, door 1.
  {
    testing::ChildProcess run(visit(doors.path(), "1", "1990-01-15 21:05:33", driveC.path()));
    ASSERT_TRUE(run.waitFor("Press <ENTER> to continue:")) << run.output();
    run.type("\r");
    ASSERT_TRUE(run.waitFor(doorLines)) << run.output();
    ASSERT_TRUE(run.waitFor(lastPrompt)) << run.output();
    run.type("1\r");
    ASSERT_TRUE(run.waitFor("Entering ARENA OF DEATH" + blanks(19) + "\r\n")) << run.output();
    EXPECT_TRUE(run.waitExit());
  }
  // 55 minutes left (60 less the five held back), started at 21:05.
  EXPECT_EQ(doors.read("PCBOARD1.SYS"),
            "-1 0 0 0N 0" + std::string("YA") + "9600 LOCAL" + bytes({0x02, 0x00}) + "JOHN" +
                blanks(23) + bytes({0x00, 0x3E, 0x14, 0x91}) + "21:05" +
                bytes({0x37, 0x00, 0x00, 0x00, 0x01}) + "0000100001" +
                bytes({0x00, 0x00, 0x00, 0x00}) + blanks(4) + "JOHN DOE" + blanks(17) +
                bytes({0x3C, 0x00, 0x01}) + "00:00 0 0" + bytes({0x00, 0x00, 0x00, 0x00}) +
                "0" + blanks(2));
  std::string dat = "*** PCBoard Version 14.0 data pcbfile ***\r\n";
  for (int n = 2; n <= 150; ++n)
    dat += n == 52 ? "COM0\r\n" : n == 53 ? "9600 LOCAL\r\n" : "HI THERE!\r\n";
  EXPECT_EQ(doors.read("PCBOARD1.DAT"), dat);
  EXPECT_EQ(doors.read("RCTTY1.BAT"), "LOCAL.BAT 1\r\nDOORS.BAT\r\n");
  EXPECT_EQ(doors.read("VELJRNL1"), "JOHN DOE ENTERED ARENA OF DEATH AT 01-15-1990 21:05:33\r\n");
  EXPECT_FALSE(doors.exists("MSGS"));
  EXPECT_TRUE(doors.exists("VELNODE1.USR"));

  // The door has run; the host's batch starts the menu again. The resume file
  // carries the visit, so the door information file is not needed.
  ::unlink(doors.file("DORINFO1.DEF").c_str());
  {
    testing::ChildProcess run(visit(doors.path(), "1", "1990-01-15 21:20:10", driveC.path()));
    ASSERT_TRUE(run.waitFor("Press <ENTER> to continue:")) << run.output();
    run.type("\r");
    ASSERT_TRUE(run.waitFor("= SEC LVL: 50" + blanks(16) + "ARENAS FOR THE BRAVE" + blanks(15) +
                            "TIME LEFT: 40 =\r\n"))
        << run.output();
    ASSERT_TRUE(run.waitFor(doorLines)) << run.output();
    ASSERT_TRUE(run.waitFor(lastPrompt)) << run.output();
    run.type("E\r");
    EXPECT_TRUE(run.waitExit());
  }
  EXPECT_FALSE(doors.exists("RCTTY1.BAT"));
  EXPECT_FALSE(doors.exists("DORINFO1.DEF"));
  EXPECT_EQ(doors.read("VELJRNL1"), "JOHN DOE ENTERED ARENA OF DEATH AT 01-15-1990 21:05:33\r\n");
}

}  // namespace
}  // namespace vel
