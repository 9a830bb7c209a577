// The files VELSETUP writes, compared whole, and where a failure stops them.
#include "setup/setup_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "common/node_config.h"
#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"
#include "common/testing/fault_file_system.h"

namespace vel {
namespace {

using testing::FaultyFileSystem;
using testing::TempDir;

SetupAnswers exampleAnswers() {
  SetupAnswers a;
  a.nodeNumber = "1";
  a.doorBatchName = "DOORS.BAT";
  a.logType = 2;
  a.useShell = "N";
  a.doorsTitle = "ARENAS FOR THE BRAVE";
  a.rbbsPath = "C:\\RBBS";
  a.messagesFile = "MESSAGES";
  a.nodeCount = 2;
  a.ratioExemptSecurity = 100;
  a.bbsName = "THE VELMORA'S LAIR";
  a.sysopFirstName = "JOHN";
  a.sysopLastName = "DOE";
  a.sysopLogonFirstName = "JOHNNY";
  a.sysopLogonLastName = "DOE";
  a.city = "ANYTOWN";
  a.state = "NY";
  a.doorsPath = "C:\\DOORS";
  a.maxSecurity = 100;
  return a;
}

// A doors directory (the current one) with drive C: beside it holding \RBBS.
class SetupFilesTest : public ::testing::Test {
 protected:
  SetupFilesTest() : files(makePosixFileSystem(dir.file("doors"))) {
    std::filesystem::create_directories(dir.file("doors"));
    std::filesystem::create_directories(dir.file("c/RBBS"));
    ::setenv("VEL_DRIVE_C", dir.file("c").c_str(), 1);
  }
  ~SetupFilesTest() override { ::unsetenv("VEL_DRIVE_C"); }

  std::string doors(const std::string& name) const { return dir.read("doors/" + name); }
  std::vector<std::string> doorsListing() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("doors")))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs the writer and reports whether it stopped on a failure.
  bool writeFails(FileSystem& fs, const SetupAnswers& a) {
    try {
      writeSetupFiles(fs, a);
      return false;
    } catch (const ProgramFailure&) {
      return true;
    }
  }

  TempDir dir;
  std::unique_ptr<FileSystem> files;
};

TEST_F(SetupFilesTest, ExampleAnswersGiveTheSixFiles) {
  writeSetupFiles(*files, exampleAnswers());

  EXPECT_EQ(doors("VELNODE1.DEF"),
            "DOORS.BAT\r\n"
            " 2 \r\n"
            "ARENAS FOR THE BRAVE\r\n"
            "C:\\RBBS\\MESSAGES\r\n"
            " 2 \r\n"
            " 100 \r\n"
            "N\r\n");
  EXPECT_EQ(doors("TEST.BAT"),
            "COPY DORINFO0.DEF DORINFO1.DEF\r\n"
            "IF EXIST VELNODE1.USR DEL VELNODE1.USR\r\n"
            "VELPORTA 1\r\n"
            "IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\n");
  EXPECT_EQ(doors("DOORS.BAT"),
            "VELPORTA 1\r\n"
            "IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\n"
            "C:\r\n"
            "CD \\RBBS\r\n");
  EXPECT_EQ(dir.read("c/RBBS/DOORS.BAT"),
            "C:\r\n"
            "CD \\DOORS\r\n"
            "COPY C:\\RBBS\\DORINFO1.DEF\r\n"
            "IF EXIST VELNODE1.USR DEL VELNODE1.USR\r\n"
            "VELPORTA 1\r\n"
            "IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\n"
            "C:\r\n"
            "CD \\RBBS\r\n");
  EXPECT_EQ(doors("DORINFO0.DEF"),
            "THE VELMORA'S LAIR\r\n"
            "JOHN\r\n"
            "DOE\r\n"
            "COM0\r\n"
            "9600 BAUD,N,8,1\r\n"
            "1\r\n"
            "JOHNNY\r\n"
            "DOE\r\n"
            "ANYTOWN, NY\r\n"
            "0\r\n"
            " 100 \r\n"
            "60\r\n"
            "0\r\n");
  EXPECT_EQ(doors("VELLATCH"), std::string(2 * 33, ' '));
  EXPECT_EQ(doorsListing(), (std::vector<std::string>{"DOORS.BAT", "DORINFO0.DEF", "TEST.BAT",
                                                      "VELLATCH", "VELNODE1.DEF"}));
}

TEST_F(SetupFilesTest, TheNodeConfigurationReadsBackAsAnswered) {
  SetupAnswers a = exampleAnswers();
  a.doorsTitle = "DOORS, GAMES AND MORE";  // typed in double quotes
  writeSetupFiles(*files, a);
  EXPECT_EQ(doors("VELNODE1.DEF"),
            "DOORS.BAT\r\n 2 \r\n\"DOORS, GAMES AND MORE\"\r\nC:\\RBBS\\MESSAGES\r\n"
            " 2 \r\n 100 \r\nN\r\n");
  NodeConfig c;
  ASSERT_TRUE(readNodeConfig(*files, "1", &c).ok());
  EXPECT_EQ(c.doorBatchName, "DOORS.BAT");
  EXPECT_EQ(c.logType, 2);
  EXPECT_EQ(c.doorsTitle, "DOORS, GAMES AND MORE");
  EXPECT_EQ(c.messagesPath, "C:\\RBBS\\MESSAGES");
  EXPECT_EQ(c.nodeCount, 2);
  EXPECT_EQ(c.ratioExemptSecurity, 100);
  EXPECT_EQ(c.useShell, "N");
}

TEST(SetupFiles, ConfigTextIsQuotedOnlyWhereTheFieldRuleWouldCutIt) {
  const struct {
    const char* value;
    const char* written;
  } cases[] = {{"ARENAS FOR THE BRAVE", "ARENAS FOR THE BRAVE"},
               {"A, B", "\"A, B\""},
               {"  PADDED", "\"  PADDED\""},
               {"PADDED  ", "\"PADDED  \""},
               {"SAY \"HI\"", "SAY \"HI\""},
               {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(configText(c.value), c.written);
  }
}

TEST_F(SetupFilesTest, NodeNumberZeroThreeIsUsedAsTyped) {
  SetupAnswers a = exampleAnswers();
  a.nodeNumber = "03";
  a.logType = 7;
  a.ratioExemptSecurity = -3;
  writeSetupFiles(*files, a);
  EXPECT_EQ(doors("VELNODE03.DEF"),
            "DOORS.BAT\r\n 7 \r\nARENAS FOR THE BRAVE\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n-3 \r\nN\r\n");
  EXPECT_EQ(doors("TEST.BAT"),
            "COPY DORINFO0.DEF DORINFO03.DEF\r\n"
            "IF EXIST VELNODE03.USR DEL VELNODE03.USR\r\n"
            "VELPORTA 03\r\n"
            "IF EXIST C:\\DOORS\\RCTTY03.BAT RCTTY03.BAT\r\n");
  EXPECT_EQ(doors("DOORS.BAT"),
            "VELPORTA 03\r\nIF EXIST C:\\DOORS\\RCTTY03.BAT RCTTY03.BAT\r\nC:\r\nCD \\RBBS\r\n");
  EXPECT_EQ(dir.read("c/RBBS/DOORS.BAT"),
            "C:\r\nCD \\DOORS\r\nCOPY C:\\RBBS\\DORINFO03.DEF\r\n"
            "IF EXIST VELNODE03.USR DEL VELNODE03.USR\r\nVELPORTA 03\r\n"
            "IF EXIST C:\\DOORS\\RCTTY03.BAT RCTTY03.BAT\r\nC:\r\nCD \\RBBS\r\n");
  EXPECT_FALSE(dir.exists("doors/VELNODE3.DEF"));
}

TEST_F(SetupFilesTest, ADriveWithoutDirectoryGivesAnEmptyCd) {
  SetupAnswers a = exampleAnswers();
  a.rbbsPath = "C:";
  writeSetupFiles(*files, a);
  EXPECT_EQ(doors("DOORS.BAT"),
            "VELPORTA 1\r\nIF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\nC:\r\nCD \r\n");
  EXPECT_EQ(dir.read("c/DOORS.BAT"),
            "C:\r\nCD \\DOORS\r\nCOPY C:\\DORINFO1.DEF\r\n"
            "IF EXIST VELNODE1.USR DEL VELNODE1.USR\r\nVELPORTA 1\r\n"
            "IF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\nC:\r\nCD \r\n");
  EXPECT_EQ(doors("VELNODE1.DEF"),
            "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC:\\MESSAGES\r\n 2 \r\n 100 \r\nN\r\n");
}

// The lock records there are stay as they are, a node's door lock among
// them; free records are added up to the node count, over a part record at
// the end; a missing file is made of free records.
TEST_F(SetupFilesTest, LockRecordsAreKeptAndFreeOnesAddedUpToTheNodeCount) {
  const std::string a(33, 'A'), b(33, 'B'), c(33, 'C'), d(33, 'D'), free(33, ' ');
  struct Case {
    const char* what;
    std::optional<std::string> before;  // none: no VELLATCH
    int nodeCount;
    std::string after;
  } cases[] = {
      {"no lock file", std::nullopt, 2, free + free},
      {"an empty lock file", "", 3, free + free + free},
      {"fewer records than nodes", a, 3, a + free + free},
      {"a part record at the end", a + "BBBB", 2, a + free},
      {"as many records as nodes", a + b, 2, a + b},
      {"more records than nodes", a + b + c + d + "tail", 2, a + b + c + d + "tail"},
      {"no nodes", a, 0, a},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.what);
    std::filesystem::remove(dir.file("doors/VELLATCH"));
    if (cs.before) dir.write("doors/VELLATCH", *cs.before);
    SetupAnswers answers = exampleAnswers();
    answers.nodeCount = cs.nodeCount;
    writeSetupFiles(*files, answers);
    EXPECT_EQ(doors("VELLATCH"), cs.after);
  }
}

TEST_F(SetupFilesTest, NoNodesWritesNoLockRecordButCreatesTheFile) {
  for (int count : {0, -1}) {
    SCOPED_TRACE(count);
    std::filesystem::remove(dir.file("doors/VELLATCH"));
    SetupAnswers a = exampleAnswers();
    a.nodeCount = count;
    writeSetupFiles(*files, a);
    EXPECT_TRUE(dir.exists("doors/VELLATCH"));
    EXPECT_EQ(doors("VELLATCH"), "");
  }
  dir.write("doors/VELLATCH", std::string(33, 'X'));
  SetupAnswers a = exampleAnswers();
  a.nodeCount = 0;
  writeSetupFiles(*files, a);
  EXPECT_EQ(doors("VELLATCH"), std::string(33, 'X'));
}

TEST_F(SetupFilesTest, AnRbbsPathOfOneCharacterStopsAfterTestBat) {
  SetupAnswers a = exampleAnswers();
  a.rbbsPath = "C";
  EXPECT_TRUE(writeFails(*files, a));
  EXPECT_EQ(doorsListing(), (std::vector<std::string>{"TEST.BAT", "VELNODE1.DEF"}));
  EXPECT_EQ(doors("VELNODE1.DEF"),
            "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC\\MESSAGES\r\n 2 \r\n 100 \r\nN\r\n");
}

TEST_F(SetupFilesTest, ADoorsPathOfOneCharacterStopsBeforeTheHostBatch) {
  SetupAnswers a = exampleAnswers();
  a.doorsPath = "D";
  EXPECT_TRUE(writeFails(*files, a));
  EXPECT_EQ(doorsListing(), (std::vector<std::string>{"DOORS.BAT", "TEST.BAT", "VELNODE1.DEF"}));
  EXPECT_FALSE(dir.exists("c/RBBS/DOORS.BAT"));
}

TEST_F(SetupFilesTest, AHostDirectoryThatCannotBeWrittenEndsTheRunAfterTheFilesBeforeIt) {
  const std::string before[] = {"DOORS.BAT", "TEST.BAT", "VELNODE1.DEF"};
  // A directory that does not exist, a drive that is not mapped, and a
  // directory that refuses the new file.
  for (const char* rbbs : {"C:\\NOPE", "Q:\\RBBS", "C:\\RBBS"}) {
    SCOPED_TRACE(rbbs);
    std::filesystem::remove_all(dir.file("doors"));
    std::filesystem::create_directories(dir.file("doors"));
    SetupAnswers a = exampleAnswers();
    a.rbbsPath = rbbs;
    FaultyFileSystem faulty(*files);
    faulty.failOpen["C:\\RBBS\\DOORS.$$$"] = kPermissionDenied;
    EXPECT_TRUE(writeFails(faulty, a));
    EXPECT_EQ(doorsListing(), std::vector<std::string>(std::begin(before), std::end(before)));
    EXPECT_EQ(doors("DOORS.BAT"), "VELPORTA 1\r\nIF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\n" +
                                      std::string(rbbs, 2) + "\r\nCD " + (rbbs + 2) + "\r\n");
    EXPECT_FALSE(dir.exists("c/RBBS/DOORS.BAT"));
  }
}

// Each text file is written to its work file and renamed over the old one:
// a write, sync or rename that fails leaves the old file whole and no work
// file behind; the files before it are the new ones, the files after it and
// VELLATCH are not touched.
TEST_F(SetupFilesTest, AFailureLeavesTheOldFileWholeAndNoWorkFile) {
  const std::string newConfig =
      "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\nN\r\n";
  const std::string newTest =
      "COPY DORINFO0.DEF DORINFO1.DEF\r\nIF EXIST VELNODE1.USR DEL VELNODE1.USR\r\n"
      "VELPORTA 1\r\nIF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\n";
  const std::string newReturn =
      "VELPORTA 1\r\nIF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\nC:\r\nCD \\RBBS\r\n";
  const std::string newHost =
      "C:\r\nCD \\DOORS\r\nCOPY C:\\RBBS\\DORINFO1.DEF\r\nIF EXIST VELNODE1.USR DEL VELNODE1.USR\r\n"
      "VELPORTA 1\r\nIF EXIST C:\\DOORS\\RCTTY1.BAT RCTTY1.BAT\r\nC:\r\nCD \\RBBS\r\n";
  // The files of an earlier set-up.
  const std::map<std::string, std::string> old = {
      {"c", "<dir>"},
      {"c/RBBS", "<dir>"},
      {"c/RBBS/DOORS.BAT", "OLD HOST BATCH\r\n"},
      {"doors", "<dir>"},
      {"doors/DOORS.BAT", "OLD RETURN BATCH\r\n"},
      {"doors/DORINFO0.DEF", "OLD DORINFO0\r\n"},
      {"doors/TEST.BAT", "OLD TEST\r\n"},
      {"doors/VELLATCH", std::string(99, 'L')},
      {"doors/VELNODE1.DEF", "OLD CONFIG\r\n"}};
  struct Row {
    const char* what;
    std::function<void(FaultyFileSystem&)> fault;
    std::string failure;                         // the failure raised, naming the file
    std::map<std::string, std::string> changed;  // the files that differ from old
  } rows[] = {
      {"the node configuration's write",
       [](FaultyFileSystem& f) { f.failWrites["VELNODE1.$$$"] = kDiskFull; },
       "Disk full: VELNODE1.DEF", {}},
      {"the node configuration's rename",
       [](FaultyFileSystem& f) { f.failRename["VELNODE1.$$$"] = kPathFileAccessError; },
       "Path/File access error: VELNODE1.DEF", {}},
      {"the host's batch file's work file refused",
       [](FaultyFileSystem& f) { f.failOpen["C:\\RBBS\\DOORS.$$$"] = kPermissionDenied; },
       "Permission denied: C:\\RBBS\\DOORS.BAT",
       {{"doors/VELNODE1.DEF", newConfig}, {"doors/TEST.BAT", newTest},
        {"doors/DOORS.BAT", newReturn}}},
      {"the host's batch file's write",
       [](FaultyFileSystem& f) { f.failWrites["C:\\RBBS\\DOORS.$$$"] = kDiskFull; },
       "Disk full: C:\\RBBS\\DOORS.BAT",
       {{"doors/VELNODE1.DEF", newConfig}, {"doors/TEST.BAT", newTest},
        {"doors/DOORS.BAT", newReturn}}},
      {"DORINFO0.DEF's rename",
       [](FaultyFileSystem& f) { f.failRename["DORINFO0.$$$"] = kDiskFull; },
       "Disk full: DORINFO0.DEF",
       {{"doors/VELNODE1.DEF", newConfig}, {"doors/TEST.BAT", newTest},
        {"doors/DOORS.BAT", newReturn}, {"c/RBBS/DOORS.BAT", newHost}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const auto& [name, bytes] : old)
      if (bytes != "<dir>") dir.write(name, bytes);
    FaultyFileSystem faulty(*files);
    row.fault(faulty);
    std::string failure = "none";
    try {
      writeSetupFiles(faulty, exampleAnswers());
    } catch (const ProgramFailure& f) {
      failure = f.status.message();
    }
    EXPECT_EQ(failure, row.failure);
    auto expected = old;
    for (const auto& [name, bytes] : row.changed) expected[name] = bytes;
    EXPECT_EQ(dir.files(), expected);
  }
}

}  // namespace
}  // namespace vel
