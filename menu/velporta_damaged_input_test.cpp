// The built VELPORTA over damaged node files: each row damages one file (or
// the disk) and checks the local screen whole, which files the run left and
// that every file it only reads is untouched. No row may crash or hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "common/testing/child_process.h"
#include "common/user_stat.h"
#include "menu/menu_test_support.h"

namespace vel {
namespace {

using testing::blanks;
using testing::crlf;

const std::string kCredits =
    "\f\r\n"
    "                    VELPORTA  -  The Door Menu for RBBS Nodes\r\n"
    "                           Version 4.0, January 1990\r\n"
    "\r\n"
    "        Free to copy and pass on unchanged; never for a fee.\r\n"
    "\r\n"
    "Press <ENTER> to continue:";

// The status line of the frame at three security levels and times left.
const std::string kStatus50 =
    "= SEC LVL: 50" + blanks(16) + "ARENAS FOR THE BRAVE" + blanks(15) + "TIME LEFT: 55 =";
const std::string kStatus0 =
    "= SEC LVL: 0" + blanks(17) + "ARENAS FOR THE BRAVE" + blanks(15) + "TIME LEFT: 55 =";
const std::string kStatusHuge =
    "= SEC LVL: 50" + blanks(16) + "ARENAS FOR THE BRAVE" + blanks(12) + "TIME LEFT: 1E+11 =";

// The failure report and the cleared screen that follows it.
std::string report(int code) {
  return "ERROR:  " + std::to_string(code) + "  IN LINE:  0 \r\n\f\r\n";
}

const std::string kResume = crlf({"JOHN DOE", " 60 ", " 32886 ", " 1315 ", "COM0",
                                  "2400 BAUD,N,8,1", " 0 ", " 50 ", "THE VELMORA'S LAIR",
                                  "JAMES", "SYSOP"});

// Node 1 of a doors directory with a local caller at 21:00 on 01-15-1990:
// three doors, the second asking a message/call ratio of .5. Drive C: is the
// directory's c/, where the host keeps its messages file.
struct Node {
  Node() {
    dir.write("VELNODE1.DEF", testing::nodeConfigText());
    dir.write("DORINFO1.DEF", testing::doorInfoText("COM0"));
    auto doors = testing::numberedDoors(3);
    doors[1].minMsgCallRatio = 0.5f;
    testing::writeDoors(dir, "VELLIST1.DEF", doors);
    std::filesystem::create_directories(dir.file("c/RBBS"));
  }

  // Runs VELPORTA 1 at 21:00 on 01-15-1990 with keys on its standard input;
  // fileBytes >= 0 makes the disk full past that many bytes of a file.
  testing::ProgramResult run(const std::string& keys, long long fileBytes = -1) {
    testing::ChildOptions o;
    o.argv = {VELPORTA_PATH, "1"};
    o.fileSizeLimit = fileBytes;
    o.dir = dir.path();
    o.env = {"VEL_DRIVE_C=" + dir.file("c")};
    o.errorsToOutput = false;
    o.clockAt = "1990-01-15 21:00:00";
    return testing::runWithInput(o, keys);
  }

  std::map<std::string, std::string> files() const { return dir.files(); }

  testing::TempDir dir;
};

// A screen line, CR LF ended, is one of the lines the screen shows.
bool showsLine(const std::string& screen, const std::string& line) {
  return ("\n" + screen).find("\n" + line + "\r\n") != std::string::npos;
}

std::string statRecord(const std::string& name, int calls, int messages, float ratio) {
  UserStatRecord r;
  r.userName = name;
  r.calls = calls;
  r.messages = messages;
  r.msgCallRatio = ratio;
  const auto b = encodeUserStat(r);
  return std::string(b.begin(), b.end());
}

void makeDirectory(Node& n, const std::string& name) {
  std::filesystem::remove(n.dir.file(name));
  std::filesystem::create_directory(n.dir.file(name));
}

// Rows that end in a failure report: the screen holds exactly what the run
// showed before it and the report; the files are the ones before the run
// plus those listed, with the bytes given.
TEST(VelportaDamagedInput, FailureReportsAndNothingLost) {
  struct Row {
    const char* what;
    std::function<void(Node&)> damage;
    std::string screen;
    std::map<std::string, std::string> written;  // files the run adds or changes
    long long fileBytes = -1;
    bool needsNonRoot = false;
  } rows[] = {
      {"no node configuration", [](Node& n) { std::filesystem::remove(n.dir.file("VELNODE1.DEF")); },
       report(53), {}},
      {"empty node configuration", [](Node& n) { n.dir.write("VELNODE1.DEF", ""); }, report(62), {}},
      {"node configuration cut inside line 3",
       [](Node& n) { n.dir.write("VELNODE1.DEF", "DOORS.BAT\r\n 2 \r\nARENAS FOR"); }, report(62), {}},
      {"node configuration is a directory", [](Node& n) { makeDirectory(n, "VELNODE1.DEF"); },
       report(75), {}},
      {"no door information file", [](Node& n) { std::filesystem::remove(n.dir.file("DORINFO1.DEF")); },
       report(53), {}},
      {"empty door information file", [](Node& n) { n.dir.write("DORINFO1.DEF", ""); }, report(62), {}},
      {"door information file cut inside line 7",
       [](Node& n) { n.dir.write("DORINFO1.DEF", testing::doorInfoText("COM0").substr(0, 60)); },
       report(62), {}},
      {"door information file is a directory", [](Node& n) { makeDirectory(n, "DORINFO1.DEF"); },
       report(75), {}},
      {"door information file without read permission",
       [](Node& n) { ::chmod(n.dir.file("DORINFO1.DEF").c_str(), 0200); }, report(70), {}, -1, true},
      {"VELACCS without its EOF pair", [](Node& n) { n.dir.write("VELACCS", "JANE ROE,10\r\n"); },
       report(62), {}},
      {"VELACCS is a directory", [](Node& n) { makeDirectory(n, "VELACCS"); }, report(75), {}},
      {"empty resume file", [](Node& n) { n.dir.write("VELNODE1.USR", ""); }, report(62), {}},
      {"resume file of one line of 100,000 characters",
       [](Node& n) { n.dir.write("VELNODE1.USR", std::string(100000, 'J')); }, report(62), {}},
      // The resume file cannot be written whole: it is not left behind half
      // written, where the next run would take it for the caller's data. (32
      // bytes, the least the clock's faketime needs for its own files; the
      // resume file is longer.)
      {"disk full at the resume file", [](Node&) {}, report(61), {}, 32},
      {"door menu file is a directory", [](Node& n) { makeDirectory(n, "VELLIST1.DEF"); },
       kCredits + report(75), {{"VELNODE1.USR", kResume}, {"VELLATCH", blanks(33)}}},
      // The ratio rule looks for USERSTAT beside the messages file, on a
      // drive that is not mapped.
      {"messages file on a drive that is not mapped",
       [](Node& n) {
         n.dir.write("VELNODE1.DEF", testing::nodeConfigText("Q:\\RBBS\\MESSAGES"));
       },
       "", {{"VELNODE1.USR", kResume}, {"VELLATCH", blanks(33)}}},
  };
  const bool root = ::geteuid() == 0;
  for (auto& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.needsNonRoot && root) continue;  // root reads a file whatever its permissions
    Node n;
    row.damage(n);
    auto expected = n.files();
    for (const auto& [name, bytes] : row.written) expected[name] = bytes;
    const bool picksDoor2 = row.screen.empty();
    const auto result = n.run(picksDoor2 ? "\r2\rE\r" : "\rE\r", row.fileBytes);
    ::chmod(n.dir.file("DORINFO1.DEF").c_str(), 0644);
    ASSERT_NE(result.exitStatus, -1) << "killed or crashed\n" << result.output;
    EXPECT_EQ(result.exitStatus, 1);  // a failure report ends the run with status 1
    if (picksDoor2) {
      const std::string end = "2\r" + report(76);
      ASSERT_GE(result.output.size(), end.size()) << result.output;
      EXPECT_EQ(result.output.substr(0, kCredits.size()), kCredits);
      EXPECT_EQ(result.output.substr(result.output.size() - end.size()), end);
    } else {
      EXPECT_EQ(result.output, row.screen);
    }
    EXPECT_EQ(n.files(), expected);
  }
}

// Rows the run takes in its stride: the caller reaches the menu and leaves
// with E. The named files are checked whole, the menu's lines one by one.
TEST(VelportaDamagedInput, DamagedFieldsThatTheRunTakes) {
  const std::string longName(100000, 'B');
  struct Row {
    const char* what;
    std::function<void(Node&)> damage;
    std::string resume;                // VELNODE1.USR afterwards
    std::vector<std::string> lines;    // lines the screen shows
    std::string keys = "\rE\r";
  } rows[] = {
      {"door information file with LF line ends",
       [](Node& n) {
         std::string lf = testing::doorInfoText("COM0");
         for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
         n.dir.write("DORINFO1.DEF", lf);
       },
       kResume, {kStatus50}},
      {"door information file with CR line ends",
       [](Node& n) {
         std::string cr = testing::doorInfoText("COM0");
         for (size_t at; (at = cr.find('\n')) != std::string::npos;) cr.erase(at, 1);
         n.dir.write("DORINFO1.DEF", cr);
       },
       kResume, {kStatus50}},
      {"BBS name of 100,000 characters",
       [&](Node& n) {
         n.dir.write("DORINFO1.DEF", crlf({longName, "JAMES", "SYSOP", "COM0", "2400 BAUD,N,8,1",
                                           " 1 ", "JOHN", "DOE", "AUSTIN, TX", " 0 ", " 50 ", " 60 "}));
       },
       crlf({"JOHN DOE", " 60 ", " 32886 ", " 1315 ", "COM0", "2400 BAUD,N,8,1", " 0 ", " 50 ",
             longName, "JAMES", "SYSOP"}),
       {"=" + longName + "="}},
      {"binary bytes in the caller's name",
       [](Node& n) {
         n.dir.write("DORINFO1.DEF",
                     crlf({"THE VELMORA'S LAIR", "JAMES", "SYSOP", "COM0", "2400 BAUD,N,8,1", " 1 ",
                           std::string("JO\x01\xff\x80", 5), "DOE", "AUSTIN, TX", " 0 ", " 50 ", " 60 "}));
       },
       crlf({std::string("JO\x01\xff\x80 DOE", 9), " 60 ", " 32886 ", " 1315 ", "COM0",
             "2400 BAUD,N,8,1", " 0 ", " 50 ", "THE VELMORA'S LAIR", "JAMES", "SYSOP"}),
       {blanks(17) + "1  DOOR 1" + blanks(27)}},
      {"security level holding letters: level 0, no door listed",
       [](Node& n) {
         n.dir.write("DORINFO1.DEF", testing::doorInfoText("COM0").replace(
                                         testing::doorInfoText("COM0").find(" 50 "), 4, "FIFTY"));
       },
       crlf({"JOHN DOE", " 60 ", " 32886 ", " 1315 ", "COM0", "2400 BAUD,N,8,1", " 0 ", " 0 ",
             "THE VELMORA'S LAIR", "JAMES", "SYSOP"}),
       {kStatus0}},
      {"VELACCS level holding letters",
       [](Node& n) { n.dir.write("VELACCS", "JOHN DOE,HIGH\r\nEOF,0\r\n"); },
       crlf({"JOHN DOE", " 60 ", " 32886 ", " 1315 ", "COM0", "2400 BAUD,N,8,1", " 0 ", " 0 ",
             "THE VELMORA'S LAIR", "JAMES", "SYSOP"}),
       {kStatus0}},
      {"negative minutes: the time is up at the first check",
       [](Node& n) { n.dir.write("DORINFO1.DEF", testing::doorInfoText("COM0", 50, -30)); },
       crlf({"JOHN DOE", "-30 ", " 32886 ", " 1225 ", "COM0", "2400 BAUD,N,8,1", " 0 ", " 50 ",
             "THE VELMORA'S LAIR", "JAMES", "SYSOP"}),
       {"Press <ENTER> to continue:TIME EXPIRED!"}},
      {"huge minutes, printed with an exponent",
       [](Node& n) {
         n.dir.write("DORINFO1.DEF",
                     crlf({"THE VELMORA'S LAIR", "JAMES", "SYSOP", "COM0", "2400 BAUD,N,8,1", " 1 ",
                           "JOHN", "DOE", "AUSTIN, TX", " 0 ", " 50 ", " 99999999999 "}));
       },
       crlf({"JOHN DOE", " 1E+11 ", " 32887 ", " 1E+11 ", "COM0", "2400 BAUD,N,8,1", " 0 ", " 50 ",
             "THE VELMORA'S LAIR", "JAMES", "SYSOP"}),
       {kStatusHuge}},
      // The third record is cut to 60 bytes: 52 or more count as a door.
      {"door menu file whose length is not a multiple of 104",
       [](Node& n) {
         const std::string doors = n.dir.read("VELLIST1.DEF");
         n.dir.write("VELLIST1.DEF", doors.substr(0, 2 * 104 + 60));
       },
       kResume, {blanks(17) + "3  DOOR 3" + blanks(27)}},
      {"node configuration title of 100,000 characters",
       [&](Node& n) {
         n.dir.write("VELNODE1.DEF", crlf({"DOORS.BAT", " 2 ", longName, "C:\\RBBS\\MESSAGES", " 2 ",
                                           " 100 ", "N"}));
       },
       kResume, {"= SEC LVL: 50" + longName + "TIME LEFT: 55 ="}},
      // USERSTAT ends inside JOHN DOE's record; the record is read as far as
      // the file goes, and his ratio of .25 is below the door's.
      {"USERSTAT whose length is not a multiple of 64",
       [](Node& n) {
         n.dir.write("c/RBBS/USERSTAT", statRecord("JANE ROE", 3, 1, 0) +
                                            statRecord("JOHN DOE", 4, 1, 0.25f).substr(0, 41));
       },
       kResume, {"You must have a message/call ratio of at least .5 to use this door!"}, "\r2\rE\r"},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.what);
    Node n;
    row.damage(n);
    auto before = n.files();
    const auto result = n.run(row.keys);
    ASSERT_EQ(result.exitStatus, 0) << result.output.substr(0, 2000);
    EXPECT_EQ(result.output.substr(0, kCredits.size()), kCredits);
    for (const std::string& line : row.lines)
      EXPECT_TRUE(showsLine(result.output, line)) << line.substr(0, 200);
    EXPECT_EQ(n.dir.read("VELNODE1.USR"), row.resume);
    EXPECT_EQ(n.dir.read("VELLATCH"), blanks(33));
    // Nothing it reads has changed, and it wrote nothing else.
    auto after = n.files();
    after.erase("VELNODE1.USR");
    after.erase("VELLATCH");
    before.erase("VELNODE1.USR");
    EXPECT_EQ(after, before);
  }
}

// The caller of the huge-minutes row comes back from a door: the resumed run
// reads the same moment back and shows the menu, not "TIME EXPIRED!".
TEST(VelportaDamagedInput, ResumedRunKeepsHugeMinutes) {
  Node n;
  n.dir.write("VELNODE1.USR", crlf({"JOHN DOE", " 1E+11 ", " 32887 ", " 1E+11 ", "COM0",
                                    "2400 BAUD,N,8,1", " 0 ", " 50 ", "THE VELMORA'S LAIR",
                                    "JAMES", "SYSOP"}));
  n.dir.write("DORINFO1.DEF", "");  // not read on a resumed run
  const auto result = n.run("\rE\r");
  ASSERT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(showsLine(result.output,
                        kStatusHuge))
      << result.output;
}

}  // namespace
}  // namespace vel
