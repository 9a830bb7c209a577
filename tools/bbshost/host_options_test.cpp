// bbshost's command line and the start of its drives.
#include "tools/bbshost/host_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "common/testing/fakes.h"
#include "tools/bbshost/dos_drives.h"
#include "tools/bbshost/posix_drive_map.h"

namespace vel {
namespace {

TEST(HostOptions, AcceptedLines) {
  HostOptions o;
  std::string error;
  ASSERT_TRUE(parseHostOptions({"--listen", "0", "--nodes", "2", "--first", " jane ", "--security",
                                "80", "--minutes", "30", "--ansi", "--baud", "2400", "--bbs",
                                "MY BBS", "--sysop", "ALICE SYSOP", "--city", "AUSTIN", "DOORS*.BAT"},
                               &o, &error))
      << error;
  EXPECT_EQ(o.listenPort, 0);
  EXPECT_EQ(o.nodeCount, 2);
  EXPECT_EQ(o.caller.firstName, "JANE");
  EXPECT_EQ(o.caller.lastName, "");
  EXPECT_EQ(o.caller.securityLevel, 80);
  EXPECT_EQ(o.caller.minutesLeft, 30);
  EXPECT_TRUE(o.caller.ansi);
  EXPECT_EQ(o.caller.baud, 2400);
  EXPECT_EQ(o.caller.bbsName, "MY BBS");
  EXPECT_EQ(o.caller.sysopFirstName, "ALICE");
  EXPECT_EQ(o.caller.sysopLastName, "SYSOP");
  EXPECT_EQ(o.caller.city, "AUSTIN");
  EXPECT_EQ(o.batchFile, "DOORS*.BAT");
  EXPECT_EQ(batchFileForNode(o.batchFile, 12), "DOORS12.BAT");

  HostOptions local;
  ASSERT_TRUE(parseHostOptions({"--node", "3", "DOORS.BAT"}, &local, &error));
  EXPECT_EQ(local.node, 3);
  EXPECT_EQ(local.listenPort, -1);
}

// The web terminal's address is read as the listener's, alone or beside it.
TEST(HostOptions, WebTerminalAddresses) {
  struct Row {
    std::vector<std::string> args;
    std::string webAddress;
    int webPort, listenPort;
  } rows[] = {
      {{"--web", "8080"}, "127.0.0.1", 8080, -1},
      {{"--web", "0.0.0.0:80"}, "0.0.0.0", 80, -1},
      {{"--web", "[::1]:0"}, "::1", 0, -1},
      {{"--listen", "2323", "--web", "192.0.2.1:8080"}, "192.0.2.1", 8080, 2323},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.args[1]);
    HostOptions o;
    std::string error;
    std::vector<std::string> args = r.args;
    args.push_back("DOORS*.BAT");
    ASSERT_TRUE(parseHostOptions(args, &o, &error)) << error;
    EXPECT_EQ(o.webAddress, r.webAddress);
    EXPECT_EQ(o.webPort, r.webPort);
    EXPECT_EQ(o.listenPort, r.listenPort);
    EXPECT_EQ(o.listenAddress, "127.0.0.1");
  }
}

TEST(HostOptions, RefusedLines) {
  struct Row {
    std::vector<std::string> args;
    const char* error;
  } rows[] = {
      {{}, "no batch file named"},
      {{"--node"}, "missing value for --node"},
      {{"--node", "0", "X.BAT"}, "bad value for --node: 0"},
      {{"--listen", "70000", "X.BAT"}, "bad value for --listen: 70000"},
      {{"--minutes", "12x", "X.BAT"}, "bad value for --minutes: 12x"},
      {{"--first", "\r\n", "X.BAT"}, "bad value for --first: \r\n"},
      {{"--frob", "1", "X.BAT"}, "unknown option --frob"},
      {{"--web", "localhost:80", "X.BAT"}, "bad value for --web: localhost:80"},
      {{"--web", "[::1]80", "X.BAT"}, "bad value for --web: [::1]80"},
      {{"--stdio", "--web", "80", "X.BAT"}, "--stdio and --web: one or the other"},
      {{"A.BAT", "B.BAT"}, "more than one batch file: B.BAT"},
      {{"--telnet", "X.BAT"}, "--telnet goes with --stdio or --dropfile"},
      {{"--dropfile", "/bbs/node1/DOOR32.SYS", "--stdio", "X.BAT"},
       "--dropfile takes its caller's line from the drop file: no --stdio, --listen or --web"},
      {{"--dropfile", "", "X.BAT"}, "bad value for --dropfile: "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.error);
    HostOptions o;
    std::string error;
    EXPECT_FALSE(parseHostOptions(r.args, &o, &error));
    EXPECT_EQ(error, r.error);
  }
}

// The host starts on the drive whose directory holds the current one; of
// two mappings that both hold it, the deeper one.
TEST(DosDrives, StartOnTheDriveThatHoldsTheDirectory) {
  testing::TempDir root;
  std::filesystem::create_directories(root.file("c/RBBS/NODES"));
  ::setenv("VEL_DRIVE_C", root.file("c").c_str(), 1);
  ::setenv("VEL_DRIVE_R", root.file("c/RBBS").c_str(), 1);
  char drive = 0;
  std::vector<std::string> directory;
  ASSERT_TRUE(startingDirectory(root.file("c/RBBS/NODES"), &drive, &directory).ok());
  EXPECT_EQ(drive, 'R');
  EXPECT_EQ(directory, std::vector<std::string>{"NODES"});
  ::unsetenv("VEL_DRIVE_R");
  ASSERT_TRUE(startingDirectory(root.file("c/RBBS/NODES"), &drive, &directory).ok());
  EXPECT_EQ(drive, 'C');
  EXPECT_EQ(directory, (std::vector<std::string>{"RBBS", "NODES"}));
  ::unsetenv("VEL_DRIVE_C");
  EXPECT_EQ(startingDirectory(root.file("c/RBBS/NODES"), &drive, &directory).code(), kPathNotFound);
}

}  // namespace
}  // namespace vel
