#include "menu/dropfiles/door32_sys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <vector>

#include "menu/dropfiles/drop_test_fixture.h"

namespace vel {
namespace {

TEST(Door32Sys, LocalAndRemoteCallers) {
  struct Case {
    std::string name;
    std::function<void(DropFixture&)> setUp;
    std::string file, expected;
  };
  const std::vector<Case> cases = {
      {"local: no handle even when the host runner names one",
       [](DropFixture& f) { f.fake.inheritedLine.fd = 7; }, "NODE1/DOOR32.SYS",
       testing::crlf({"0", "0", "9600", "VELPORTA 4.0", "0", "JOHN DOE", "JOHN DOE", "50", "45", "1",
                      "1"})},
      {"remote with ANSI, node 3 at 21:10: the line is the door's standard input and output",
       [](DropFixture& f) { f.remoteAnsiCallerOnNode3(); }, "NODE3/DOOR32.SYS",
       testing::crlf({"0", "0", "2400", "VELPORTA 4.0", "0", "JOHN DOE", "JOHN DOE", "50", "37",
                      "1", "3"})},
      {"remote without ANSI and without a descriptor, 45.5 minutes left",
       [](DropFixture& f) { f.remoteMonoCallerAt115200(); }, "NODE1/DOOR32.SYS",
       testing::crlf({"0", "0", "115200", "VELPORTA 4.0", "0", "JOHN DOE", "JOHN DOE", "50", "45",
                      "0", "1"})},
      {"remote on a socket the host runner hands on: a telnet line with its handle",
       [](DropFixture& f) {
         f.remoteMonoCallerAt115200();
         f.fake.inheritedLine.fd = 9;
         f.fake.inheritedLine.socket = true;
       },
       "NODE1/DOOR32.SYS",
       testing::crlf({"2", "9", "115200", "VELPORTA 4.0", "0", "JOHN DOE", "JOHN DOE", "50", "45",
                      "0", "1"})},
      {"local with a socket named: still local",
       [](DropFixture& f) {
         f.fake.inheritedLine.fd = 9;
         f.fake.inheritedLine.socket = true;
       },
       "NODE1/DOOR32.SYS",
       testing::crlf({"0", "0", "9600", "VELPORTA 4.0", "0", "JOHN DOE", "JOHN DOE", "50", "45", "1",
                      "1"})},
      {"names with blanks and punctuation, alias of a user-name file",
       [](DropFixture& f) {
         f.m.caller.fullName = "MARY ANN O'NEIL-SMITH";
         f.m.caller.aliasFirstName = "ZORK";
         f.m.caller.aliasLastName = "THE GREAT, III";
       },
       "NODE1/DOOR32.SYS",
       testing::crlf({"0", "0", "9600", "VELPORTA 4.0", "0", "MARY ANN O'NEIL-SMITH",
                      "ZORK THE GREAT, III", "50", "45", "1", "1"})},
      {"a 43-character alias and a 31-character name are cut to 30",
       [](DropFixture& f) {
         f.m.caller.fullName = "JOHNATHAN-PAUL MACGILLICUDDY XV";
         f.m.caller.aliasFirstName = "THE MOST EXCELLENT AND";
         f.m.caller.aliasLastName = "UNDEFEATED WIZARDESS";
       },
       "NODE1/DOOR32.SYS",
       testing::crlf({"0", "0", "9600", "VELPORTA 4.0", "0", "JOHNATHAN-PAUL MACGILLICUDDY X",
                      "THE MOST EXCELLENT AND UNDEFEA", "50", "45", "1", "1"})},
      {"the caller's USERSTAT record (the third; names match without regard to case)",
       [](DropFixture& f) {
         f.m.config.messagesPath = "RBBS\\MESSAGES";
         ::mkdir(f.fake.dir.file("RBBS").c_str(), 0755);
         f.fake.dir.write("RBBS/USERSTAT", userStatBytes({"MARY SMITH", "JOHN DOEX",
                                                                    "John Doe", "JOHN DOE"}));
       },
       "NODE1/DOOR32.SYS",
       testing::crlf({"0", "0", "9600", "VELPORTA 4.0", "3", "JOHN DOE", "JOHN DOE", "50", "45", "1",
                      "1"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DropFixture f;
    c.setUp(f);
    writeDoor32Sys(f.m);
    EXPECT_EQ(f.read(c.file), c.expected);
  }
}

TEST(Door32Sys, TimeUpLeavesTheLinesBeforeTheMinutes) {
  DropFixture f;
  f.fake.clock.set("01-15-1990", "21:45:00");
  EXPECT_TRUE(f.ends([&] { writeDoor32Sys(f.m); }));
  EXPECT_EQ(f.read("NODE1/DOOR32.SYS"),
            testing::crlf({"0", "0", "9600", "VELPORTA 4.0", "0", "JOHN DOE", "JOHN DOE", "50"}));
}

}  // namespace
}  // namespace vel
