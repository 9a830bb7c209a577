// The batch interpreter as a table of batches: each row lays out drives C:
// and D:, runs one batch to its end with programs recorded instead of run,
// and compares the whole transcript (screen and program starts) and the
// files it leaves.
#include "tools/bbshost/batch_interpreter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>

#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"
#include "tools/bbshost/command_names.h"

namespace vel {
namespace {

namespace fs = std::filesystem;

struct BatchCase {
  const char* name;
  std::map<std::string, std::string> files;  // relative to the root: c/..., d/...
  std::string batch;                          // started from C:\RBBS
  std::vector<std::string> args;
  std::string transcript;
  std::map<std::string, std::string> filesAfter;  // "" for a file that must be gone
};

// Drives C: and D: under one root; programs VELPORTA and sampledoor in bin/.
class BatchTable : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"c/RBBS", "c/DOORS", "d/GAMES", "bin"}) fs::create_directories(root_.file(dir));
    root_.write("bin/VELPORTA", "");
    root_.write("bin/sampledoor", "");
    ::setenv("VEL_DRIVE_C", root_.file("c").c_str(), 1);
    ::setenv("VEL_DRIVE_D", root_.file("d").c_str(), 1);
    ::unsetenv("VEL_DRIVE_E");
  }
  void TearDown() override {
    ::unsetenv("VEL_DRIVE_C");
    ::unsetenv("VEL_DRIVE_D");
  }

  // Runs the batch; each program start is written into the transcript as
  // "<run PROGRAM | ARG | ARG in DIR>", the program relative to the root, and
  // then given to effect (which stands for what the program would do).
  std::string run(const std::string& batch, const std::vector<std::string>& args,
                  const std::function<void(const ProgramCall&)>& effect = nullptr) {
    auto files = makePosixFileSystem(root_.path());
    const DosDrives drives(*files, 'C', {"RBBS"});
    std::string transcript;
    const std::vector<std::string> bin = {root_.file("bin")};
    BatchInterpreter interpreter(
        drives, [&](const std::string& word, std::string* program) { return findProgram(word, bin, program); },
        [&](std::string_view text) { transcript += text; });
    Status s = interpreter.start(batch, args);
    if (!s.ok()) return "cannot start: " + s.message();
    ProgramCall call;
    while (interpreter.next(&call)) {
      transcript += "<run " + relative(call.program);
      for (const std::string& a : call.argv) transcript += " | " + a;
      transcript += " in " + call.directory + (call.onLine ? " on COM1>" : ">");
      if (effect) effect(call);
    }
    return transcript;
  }
  std::string relative(const std::string& path) {
    return fs::relative(path, fs::canonical(root_.path())).string();
  }

  testing::TempDir root_;
};

const std::vector<BatchCase>& batchCases() {
  static const std::vector<BatchCase> cases = {
      {"echo forms and a leading @",
       {{"c/RBBS/E.BAT", "ECHO hello  world\r\n@ECHO OFF\r\nECHO\r\nREM nothing at all\r\nECHO ON\r\n"
                         "@REM quiet\r\nECHO\r\n"}},
       "E.BAT",
       {},
       "\r\nC:\\RBBS>ECHO hello  world\r\nhello  world\r\n"
       "ECHO is off\r\n"
       "\r\nC:\\RBBS>ECHO\r\nECHO is on\r\n",
       {}},
      {"drives keep their own directories",
       {{"c/RBBS/D.BAT", "@ECHO OFF\r\nD:\r\nCD\r\nCD \\GAMES\r\nCD\r\nC:\r\nCD\r\nCD D:\r\n"
                         "CD C:\\DOORS\r\nCD\r\nCD ..\r\nCD\r\nCD NOWHERE\r\nE:\r\nCD\r\n"}},
       "D.BAT",
       {},
       "D:\\\r\nD:\\GAMES\r\nC:\\RBBS\r\nD:\\GAMES\r\nC:\\DOORS\r\nC:\\\r\n"
       "Invalid directory\r\nInvalid drive\r\nC:\\\r\n",
       {}},
      {"copy with one name, two names, into a directory, missing, onto itself; del",
       {{"c/RBBS/C.BAT", "@ECHO OFF\r\nCD \\DOORS\r\nCOPY C:\\RBBS\\DORINFO1.DEF\r\n"
                         "COPY DORINFO1.DEF SAVED.DEF\r\nCOPY SAVED.DEF D:\\GAMES\r\n"
                         "COPY NOSUCH.DEF\r\nCOPY SAVED.DEF SAVED.DEF\r\nDEL DORINFO1.DEF\r\n"
                         "DEL DORINFO1.DEF\r\nCOPY\r\n"},
        {"c/RBBS/DORINFO1.DEF", "THE BBS\r\n"}},
       "C.BAT",
       {},
       "        1 file(s) copied\r\n        1 file(s) copied\r\n        1 file(s) copied\r\n"
       "File not found - NOSUCH.DEF\r\n        0 file(s) copied\r\n"
       "File cannot be copied onto itself\r\n        0 file(s) copied\r\n"
       "File not found\r\nRequired parameter missing\r\n",
       {{"c/DOORS/DORINFO1.DEF", ""},
        {"c/DOORS/SAVED.DEF", "THE BBS\r\n"},
        {"d/GAMES/SAVED.DEF", "THE BBS\r\n"},
        {"c/RBBS/DORINFO1.DEF", "THE BBS\r\n"}}},
      {"if exist runs its command only for a file that is there",
       {{"c/RBBS/I.BAT", "@ECHO OFF\r\nIF EXIST I.BAT ECHO  here\r\nIF EXIST NONE.BAT ECHO absent\r\n"
                         "IF EXIST C:\\DOORS ECHO a directory is no file\r\n"
                         "IF EXIST C:\\RBBS\\I.BAT VELPORTA 7\r\nIF I.BAT ECHO x\r\n"}},
       "I.BAT",
       {},
       " here\r\n<run bin/VELPORTA | VELPORTA | 7 in C:\\RBBS>Syntax error\r\n",
       {}},
      {"a batch named on a line takes control for good",
       {{"c/RBBS/A.BAT", "@ECHO OFF\r\nNEXT.BAT one two\r\nECHO never\r\n"},
        {"c/RBBS/NEXT.BAT", "ECHO %0 [%1] [%2] [%3] 100%% %PATH% %\r\n"}},
       "A.BAT",
       {},
       "NEXT.BAT [one] [two] [] 100% %PATH% %\r\n",
       {}},
      {"COMMAND /C runs its line as a second interpreter and comes back",
       {{"c/RBBS/O.BAT", "@ECHO OFF\r\nCOMMAND /C INNER.BAT x\r\nECHO back %1\r\n"
                         "command.com /c sampledoor y\r\nECHO back again\r\n"},
        {"c/RBBS/INNER.BAT", "@ECHO OFF\r\nECHO inner %1\r\nD:\r\n"}},
       "O.BAT",
       {"outer"},
       "inner x\r\nback outer\r\n<run bin/sampledoor | sampledoor | y in D:\\>back again\r\n",
       {}},
      {"a batch that names itself without starting a program ends instead of spinning",
       {{"c/RBBS/RUN.BAT", "@ECHO OFF\r\nIF EXIST RUN.BAT RUN %1\r\n"}},
       "RUN.BAT",
       {"03"},
       "The batch is ended: it ran 10000 lines without starting a program.\r\n",
       {}},
      {"a batch that passes its growing argument to itself stops at DOS's longest line",
       {{"c/RBBS/MYDOOR.BAT", "@ECHO OFF\r\nMYDOOR DOOR%1.SYS\r\n"}},
       "MYDOOR.BAT",
       {"1"},
       "Line too long\r\n",
       {}},
      {"a line of 127 characters runs, one of 128 is shown cut and refused",
       {{"c/RBBS/L.BAT", "ECHO " + std::string(122, 'x') + "\r\nECHO " + std::string(123, 'y') + "\r\n"
                         "@IF EXIST L.BAT IF EXIST L.BAT " + std::string(100, 'z') + "\r\nECHO done\r\n"}},
       "L.BAT",
       {},
       "\r\nC:\\RBBS>ECHO " + std::string(122, 'x') + "\r\n" + std::string(122, 'x') + "\r\n" +
           "\r\nC:\\RBBS>ECHO " + std::string(122, 'y') + "\r\nLine too long\r\n" +
           "Line too long\r\n\r\nC:\\RBBS>ECHO done\r\ndone\r\n",
       {}},
      {"a batch that starts itself through COMMAND /C stops at eight second interpreters",
       {{"c/RBBS/S.BAT", "@ECHO OFF\r\nCOMMAND /C S.BAT\r\nECHO back\r\n"}},
       "S.BAT",
       {},
       "Insufficient memory\r\n" + std::string("back\r\nback\r\nback\r\nback\r\nback\r\nback\r\nback\r\nback\r\nback\r\n"),
       {}},
      {"an unknown command is reported and the batch goes on",
       {{"c/RBBS/U.BAT", "@ECHO OFF\r\nFROBNICATE now\r\nNOSUCH.BAT\r\nC:\\BIN\\VELPORTA 1\r\n"
                         "COMMAND\r\nECHO still here\r\n"}},
       "U.BAT",
       {},
       "Bad command or file name\r\nBad command or file name\r\nBad command or file name\r\n"
       "Bad command or file name\r\nstill here\r\n",
       {}},
      {"names in other cases",
       {{"c/RBBS/n.bat", "@echo off\r\nvelporta 1\r\nSampleDoor.EXE X\r\nSAMPLEDOOR.COM Y\r\n"
                         "cd \\doors\r\ncopy c:\\rbbs\\Dorinfo1.def\r\nlast\r\n"},
        {"c/RBBS/Dorinfo1.def", "D\r\n"},
        {"c/DOORS/last.Bat", "@ECHO %0\r\n"}},
       "N.BAT",
       {},
       "<run bin/VELPORTA | velporta | 1 in C:\\RBBS><run bin/sampledoor | SampleDoor.EXE | X in C:\\RBBS>"
       "<run bin/sampledoor | SAMPLEDOOR.COM | Y in C:\\RBBS>        1 file(s) copied\r\nlast.BAT\r\n",
       {{"c/DOORS/Dorinfo1.def", "D\r\n"}}},
      {"CTTY puts the programs on the node's line until CTTY CON, across the chain",
       {{"c/RBBS/T.BAT", "@ECHO OFF\r\nCTTY COM1\r\nVELPORTA 1\r\nctty con\r\nVELPORTA 2\r\n"
                         "CTTY com1:\r\nCOMMAND /C SAMPLEDOOR in\r\nCTTY COM2\r\nCTTY\r\n"
                         "SAMPLEDOOR still\r\nCTTY AUX\r\nNEXT.BAT\r\n"},
        {"c/RBBS/NEXT.BAT", "@ECHO OFF\r\nSAMPLEDOOR next\r\nCTTY CON:\r\nSAMPLEDOOR local\r\n"}},
       "T.BAT",
       {},
       "<run bin/VELPORTA | VELPORTA | 1 in C:\\RBBS on COM1><run bin/VELPORTA | VELPORTA | 2 in C:\\RBBS>"
       "<run bin/sampledoor | SAMPLEDOOR | in in C:\\RBBS on COM1>Invalid device\r\n"
       "Required parameter missing\r\n<run bin/sampledoor | SAMPLEDOOR | still in C:\\RBBS on COM1>"
       "<run bin/sampledoor | SAMPLEDOOR | next in C:\\RBBS on COM1>"
       "<run bin/sampledoor | SAMPLEDOOR | local in C:\\RBBS>",
       {}},
      {"caller text reaches the programs as words, never a shell or a second expansion",
       {{"c/RBBS/Q.BAT", "@ECHO OFF\r\nECHO %1 %2 %3 %4 %5\r\nSAMPLEDOOR %1 %2 %3 %4 %5\r\n"
                         "IF EXIST %3 ECHO no\r\nCOMMAND /C ECHO %2\r\n"}},
       "Q.BAT",
       {"J|A", "%2", ">OUT", "A&B^C;D", "<IN"},
       "J|A %2 >OUT A&B^C;D <IN\r\n<run bin/sampledoor | SAMPLEDOOR | J|A | %2 | >OUT | A&B^C;D | <IN in C:\\RBBS>"
       "%2\r\n",
       {{"c/RBBS/OUT", ""}, {"c/RBBS/IN", ""}}},
  };
  return cases;
}

TEST_F(BatchTable, EveryCommandForm) {
  for (const BatchCase& row : batchCases()) {
    SCOPED_TRACE(row.name);
    SetUp();
    for (const auto& [name, bytes] : row.files) root_.write(name, bytes);
    EXPECT_EQ(run(row.batch, row.args), row.transcript);
    for (const auto& [name, bytes] : row.filesAfter) {
      if (bytes.empty()) {
        EXPECT_FALSE(root_.exists(name)) << name;
      } else {
        EXPECT_EQ(root_.read(name), bytes) << name;
      }
    }
    for (const auto& [name, bytes] : row.files) ::unlink(root_.file(name).c_str());
  }
}

// The road of one caller through the batch files VELSETUP writes for node 1:
// the door menu picks a door once (it writes RCTTY1.BAT), the door runs in a
// second interpreter, the doors directory's batch brings the menu back, and
// without a new RCTTY1.BAT the batch ends on the host's drive and directory.
TEST_F(BatchTable, TheRoadOfOneCaller) {
  root_.write("c/RBBS/DOORS1.BAT",
              "C:\r\nCD \\DOORS\r\nCOPY C:\\RBBS\\DORINFO1.DEF\r\n"
              "IF EXIST VELNODE1.USR DEL VELNODE1.USR\r\nVELPORTA 1\r\n"
              "IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\nC:\r\nCD \\RBBS\r\n");
  root_.write("c/DOORS/DOORS1.BAT",
              "VELPORTA 1\r\nIF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\nC:\r\nCD \\RBBS\r\n");
  root_.write("c/DOORS/ARENA.BAT", "SAMPLEDOOR PCBOARD%1.SYS\r\n");
  root_.write("c/DOORS/VELNODE1.USR", "old visit\r\n");
  root_.write("c/RBBS/DORINFO1.DEF", "THE BBS\r\n");
  int menuRuns = 0;
  auto effect = [&](const ProgramCall& call) {
    if (call.argv[0] != "VELPORTA") return;
    // The door menu deletes an old RCTTY1.BAT at every start.
    ::unlink(root_.file("c/DOORS/RCTTY1.BAT").c_str());
    if (++menuRuns == 1) root_.write("c/DOORS/RCTTY1.BAT", "COMMAND /C ARENA.BAT 1\r\nDOORS1.BAT\r\n");
  };
  const std::string transcript = run("DOORS1.BAT", {}, effect);
  EXPECT_EQ(transcript,
            "\r\nC:\\RBBS>C:\r\n"
            "\r\nC:\\RBBS>CD \\DOORS\r\n"
            "\r\nC:\\DOORS>COPY C:\\RBBS\\DORINFO1.DEF\r\n        1 file(s) copied\r\n"
            "\r\nC:\\DOORS>IF EXIST VELNODE1.USR DEL VELNODE1.USR\r\n"
            "\r\nC:\\DOORS>VELPORTA 1\r\n<run bin/VELPORTA | VELPORTA | 1 in C:\\DOORS>"
            "\r\nC:\\DOORS>IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\n"
            "\r\nC:\\DOORS>COMMAND /C ARENA.BAT 1\r\n"
            "\r\nC:\\DOORS>SAMPLEDOOR PCBOARD1.SYS\r\n"
            "<run bin/sampledoor | SAMPLEDOOR | PCBOARD1.SYS in C:\\DOORS>"
            "\r\nC:\\DOORS>DOORS1.BAT\r\n"
            "\r\nC:\\DOORS>VELPORTA 1\r\n<run bin/VELPORTA | VELPORTA | 1 in C:\\DOORS>"
            "\r\nC:\\DOORS>IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\n"
            "\r\nC:\\DOORS>C:\r\n"
            "\r\nC:\\DOORS>CD \\RBBS\r\n");
  EXPECT_EQ(menuRuns, 2);
  EXPECT_FALSE(root_.exists("c/DOORS/VELNODE1.USR"));
  EXPECT_EQ(root_.read("c/DOORS/DORINFO1.DEF"), "THE BBS\r\n");
}

TEST_F(BatchTable, AMissingBatchFileCannotStart) {
  EXPECT_EQ(run("NONE.BAT", {}), "cannot start: File not found: NONE.BAT");
}

TEST(BatchText, SubstitutionAndWords) {
  EXPECT_EQ(substituteParams("%0 %1%2 %9 %% %x 5%", {"A.BAT", "x", "y"}), "A.BAT xy  % %x 5%");
  EXPECT_EQ(splitWords("  COPY\tA  B "), (std::vector<std::string>{"COPY", "A", "B"}));
}

}  // namespace
}  // namespace vel
