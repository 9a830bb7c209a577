// The built VELSETUP over damaged answers and a damaged disk: each row checks
// the exit status, the screen's last line, and every file of the doors and
// host directories whole. No row may crash or hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include "common/testing/child_process.h"
#include "common/testing/fakes.h"

namespace vel {
namespace {

const std::vector<std::string> kAnswers = {
    "y",        "1",    "DOORS.BAT", "2",       "Y",      "ARENAS FOR THE BRAVE", "C:\\RBBS",
    "MESSAGES", "2",    "100",       "THE VELMORA'S LAIR", "JOHN", "DOE", "JOHNNY", "DOE",
    "ANYTOWN",  "NY",   "C:\\DOORS", "100"};

// Answer i (from 0) of kAnswers replaced by the lines given.
std::string answersWith(size_t i, const std::vector<std::string>& lines, const char* end = "\n") {
  std::string s;
  for (size_t k = 0; k < kAnswers.size(); ++k) {
    if (k != i) {
      s += kAnswers[k] + end;
      continue;
    }
    for (const std::string& l : lines) s += l + end;
  }
  return s;
}

const std::string kNodeConfig =
    "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\nY\r\n";
const std::string kTestBatch =
    "COPY DORINFO0.DEF DORINFO1.DEF\r\nIF EXIST VELNODE1.USR DEL VELNODE1.USR\r\n"
    "VELPORTA 1\r\nIF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\n";
const std::string kReturnBatch =
    "VELPORTA 1\r\nIF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\nC:\r\nCD \\RBBS\r\n";
const std::string kHostBatch =
    "C:\r\nCD \\DOORS\r\nCOPY C:\\RBBS\\DORINFO1.DEF\r\n"
    "IF EXIST VELNODE1.USR DEL VELNODE1.USR\r\nVELPORTA 1\r\n"
    "IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\nC:\r\nCD \\RBBS\r\n";
std::string doorInfo(const std::string& bbsName = "THE VELMORA'S LAIR",
                     const std::string& level = " 100 ") {
  return bbsName + "\r\nJOHN\r\nDOE\r\nCOM0\r\n9600 BAUD,N,8,1\r\n1\r\nJOHNNY\r\nDOE\r\nANYTOWN, NY\r\n0\r\n" +
         level + "\r\n60\r\n0\r\n";
}

// The files of a whole run of kAnswers.
std::map<std::string, std::string> wholeRun() {
  return {{"c/RBBS/DOORS.BAT", kHostBatch},
          {"doors/VELNODE1.DEF", kNodeConfig},
          {"doors/TEST.BAT", kTestBatch},
          {"doors/DOORS.BAT", kReturnBatch},
          {"doors/DORINFO0.DEF", doorInfo()},
          {"doors/VELLATCH", std::string(66, ' ')}};
}

// The files of an earlier set-up of the node.
const std::string kOldNodeConfig =
    "OLDDOORS.BAT\r\n 1 \r\nTHE OLD TITLE\r\nC:\\RBBS\\MESSAGES\r\n 4 \r\n 50 \r\nN\r\n";
const std::string kOldHostBatch =
    "C:\r\nCD \\DOORS\r\nCOPY C:\\RBBS\\DORINFO1.DEF\r\nVELPORTA 1\r\nC:\r\nCD \\RBBS\r\n";

const std::string kLastLine = "Enter maximum security level (ex: 100): 100\r\n";
const std::string kAnswersEnded =
    "VELSETUP: the answers ended before the last question; nothing was written\n";

// A doors directory doors/ beside drive C:, which holds the host's \RBBS.
struct SetupDisk {
  SetupDisk() {
    std::filesystem::create_directories(top.file("doors"));
    std::filesystem::create_directories(top.file("c/RBBS"));
  }
  testing::ProgramResult run(const std::string& input, int fileBlocks = -1) {
    testing::ChildOptions o;
    o.argv = {VELSETUP_PATH};
    if (fileBlocks >= 0) o.fileSizeLimit = 512LL * fileBlocks;
    o.dir = top.file("doors");
    o.env = {"VEL_DRIVE_C=" + top.file("c")};
    o.errorFile = scratch.file("errors.txt");
    return testing::runWithInput(o, input);
  }
  // What the last run wrote to standard error.
  std::string errors() const { return scratch.read("errors.txt"); }
  // The directories the fixture made are left out.
  std::map<std::string, std::string> files() const {
    auto all = top.files();
    for (const char* made : {"c", "c/RBBS", "doors"}) all.erase(made);
    return all;
  }
  testing::TempDir top;
  testing::TempDir scratch;  // beside the directories the run may touch
};

TEST(VelsetupDamagedInput, DamagedAnswersAndDisks) {
  const std::string longTitle(100000, 'T');
  const std::string binary("\x01\x02\xfe\xff\x80" "ABC", 8);
  const std::string longDoors = "C:\\" + std::string(250, 'D');
  struct Row {
    const char* what;
    std::function<void(SetupDisk&)> damage;
    std::string input;
    int exitStatus;
    std::string lastLine;                   // the screen's end
    std::map<std::string, std::string> files;  // every file and directory afterwards
    int fileBlocks = -1;
    bool needsNonRoot = false;
    // Standard error whole; a row that fails (exit status 1) and gives none
    // is not checked here (the failure lines have tests of their own).
    std::string errors = {};
  } rows[] = {
      {"no answers at all", [](SetupDisk&) {}, "", 1, "Do you wish to do this? ",
       {}, -1, false, kAnswersEnded},
      {"answers cut inside the messages file's name",
       [](SetupDisk&) {}, answersWith(99, {}).substr(0, answersWith(99, {}).find("MESSAGES") + 4), 1,
       "Enter the number of nodes (ex: 2): ", {}, -1, false, kAnswersEnded},
      {"the last answer missing", [](SetupDisk&) {}, answersWith(18, {}), 1,
       "Enter maximum security level (ex: 100): ", {}, -1, false, kAnswersEnded},
      // A door lock a node holds stays; node 2's free record is added.
      {"a door lock held by node 1",
       [](SetupDisk& d) { d.top.write("doors/VELLATCH", "ARENA OF DEATH" + std::string(19, ' ')); },
       answersWith(99, {}), 0, kLastLine,
       [] {
         auto f = wholeRun();
         f["doors/VELLATCH"] = "ARENA OF DEATH" + std::string(19 + 33, ' ');
         return f;
       }()},
      {"answers ending in CR LF", [](SetupDisk&) {}, answersWith(99, {}, "\r\n"), 0, kLastLine,
       wholeRun()},
      // The keyboard reads piped input 256 bytes at a time: the title's CR is
      // the last byte of the first read, its LF the first of the second.
      {"CR LF answers with a CR LF split between two reads", [](SetupDisk&) {},
       answersWith(5, {std::string(255 - answersWith(99, {}, "\r\n").find("ARENAS"), 'T')}, "\r\n"),
       0, kLastLine,
       [] {
         auto f = wholeRun();
         f["doors/VELNODE1.DEF"] = "DOORS.BAT\r\n 2 \r\n" +
                                   std::string(255 - answersWith(99, {}, "\r\n").find("ARENAS"), 'T') +
                                   "\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\nY\r\n";
         return f;
       }()},
      {"a title of 100,000 characters", [](SetupDisk&) {}, answersWith(5, {longTitle}), 0, kLastLine,
       [&] {
         auto f = wholeRun();
         f["doors/VELNODE1.DEF"] =
             "DOORS.BAT\r\n 2 \r\n" + longTitle + "\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\nY\r\n";
         return f;
       }()},
      {"binary bytes in the BBS name", [](SetupDisk&) {}, answersWith(10, {binary}), 0, kLastLine,
       [&] {
         auto f = wholeRun();
         f["doors/DORINFO0.DEF"] = doorInfo(binary);
         return f;
       }()},
      {"a node count holding letters is asked again", [](SetupDisk&) {},
       answersWith(8, {"TWO", "2"}), 0, kLastLine, wholeRun()},
      {"numbers beyond 16 bits are asked again", [](SetupDisk&) {},
       answersWith(18, {"99999", "-40000", "100"}), 0, kLastLine, wholeRun()},
      {"a negative node count frees no lock record", [](SetupDisk&) {}, answersWith(8, {"-5"}), 0,
       kLastLine,
       [] {
         auto f = wholeRun();
         f["doors/VELNODE1.DEF"] =
             "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC:\\RBBS\\MESSAGES\r\n-5 \r\n 100 \r\nY\r\n";
         f["doors/VELLATCH"] = "";
         return f;
       }()},
      {"the lowest security level", [](SetupDisk&) {}, answersWith(18, {"-32768"}), 0,
       "Enter maximum security level (ex: 100): -32768\r\n",
       [] {
         auto f = wholeRun();
         f["doors/DORINFO0.DEF"] = doorInfo("THE VELMORA'S LAIR", "-32768 ");
         return f;
       }()},
      // The run ends silently at the host's batch file; the files before it stay.
      {"the host's directory on a drive that is not mapped", [](SetupDisk&) {},
       answersWith(6, {"Q:\\RBBS"}), 1, kLastLine,
       {        {"doors/VELNODE1.DEF",
         "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nQ:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\nY\r\n"},
        {"doors/TEST.BAT", kTestBatch},
        {"doors/DOORS.BAT", "VELPORTA 1\r\nIF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\nQ:\r\nCD \\RBBS\r\n"}}},
      {"a directory where the node configuration goes",
       [](SetupDisk& d) { std::filesystem::create_directory(d.top.file("doors/VELNODE1.DEF")); },
       answersWith(99, {}), 1, kLastLine,
       {{"doors/VELNODE1.DEF", "<dir>"}}},
      {"a directory where the host's batch file goes",
       [](SetupDisk& d) { std::filesystem::create_directory(d.top.file("c/RBBS/DOORS.BAT")); },
       answersWith(99, {}), 1, kLastLine,
       {{"c/RBBS/DOORS.BAT", "<dir>"},
        {"doors/VELNODE1.DEF", kNodeConfig},
        {"doors/TEST.BAT", kTestBatch},
        {"doors/DOORS.BAT", kReturnBatch}}},
      {"a lock file without read permission",
       [](SetupDisk& d) {
         d.top.write("doors/VELLATCH", std::string(33, 'L'));
         ::chmod(d.top.file("doors/VELLATCH").c_str(), 0200);
       },
       answersWith(99, {}), 1, kLastLine,
       [] {
         auto f = wholeRun();
         f["doors/VELLATCH"] = std::string(33, 'L');
         return f;
       }(),
       -1, true},
      // Every text file is written beside its place as a work file (.$$$)
      // and renamed over the old one once whole: a full disk stops the run
      // at the first file and leaves neither a cut file nor a work file, and
      // the host's batch file of an earlier set-up stays whole.
      {"a full disk",
       [](SetupDisk& d) { d.top.write("c/RBBS/DOORS.BAT", "OLD\r\n"); },
       answersWith(99, {}), 1, kLastLine,
       {{"c/RBBS/DOORS.BAT", "OLD\r\n"}},
       0},
      {"a full disk keeps an earlier node configuration whole",
       [](SetupDisk& d) {
         d.top.write("doors/VELNODE1.DEF", kOldNodeConfig);
         d.top.write("c/RBBS/DOORS.BAT", kOldHostBatch);
       },
       answersWith(99, {}), 1, kLastLine,
       {{"c/RBBS/DOORS.BAT", kOldHostBatch}, {"doors/VELNODE1.DEF", kOldNodeConfig}},
       0},
      // A doors path of 253 characters makes the host's batch file the first
      // one longer than a block of 512 bytes: the three files before it are
      // the new ones, the host's batch file of the earlier set-up stays whole.
      {"a full disk at the host's batch file keeps the earlier one whole",
       [](SetupDisk& d) {
         d.top.write("doors/VELNODE1.DEF", kOldNodeConfig);
         d.top.write("c/RBBS/DOORS.BAT", kOldHostBatch);
       },
       answersWith(17, {longDoors}), 1, kLastLine,
       {{"c/RBBS/DOORS.BAT", kOldHostBatch},
        {"doors/VELNODE1.DEF", kNodeConfig},
        {"doors/TEST.BAT",
         "COPY DORINFO0.DEF DORINFO1.DEF\r\nIF EXIST VELNODE1.USR DEL VELNODE1.USR\r\n"
         "VELPORTA 1\r\nIF EXIST " + longDoors + "\\RCTTY1.BAT RCTTY1.BAT\r\n"},
        {"doors/DOORS.BAT",
         "VELPORTA 1\r\nIF EXIST " + longDoors + "\\RCTTY1.BAT RCTTY1.BAT\r\nC:\r\nCD \\RBBS\r\n"}},
       1},
  };
  const bool root = ::geteuid() == 0;
  for (auto& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.needsNonRoot && root) continue;  // root opens a file whatever its permissions
    SetupDisk d;
    row.damage(d);
    const auto result = d.run(row.input, row.fileBlocks);
    if (std::filesystem::exists(d.top.file("doors/VELLATCH")))
      ::chmod(d.top.file("doors/VELLATCH").c_str(), 0644);
    ASSERT_NE(result.exitStatus, -1) << "killed or crashed";
    EXPECT_EQ(result.exitStatus, row.exitStatus);
    ASSERT_GE(result.output.size(), row.lastLine.size());
    EXPECT_EQ(result.output.substr(result.output.size() - row.lastLine.size()), row.lastLine);
    EXPECT_EQ(d.files(), row.files);
    if (row.exitStatus == 0 || !row.errors.empty()) {
      EXPECT_EQ(d.errors(), row.errors);
    }
  }
}

}  // namespace
}  // namespace vel
