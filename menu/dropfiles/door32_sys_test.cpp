#include "menu/dropfiles/door32_sys.h"

#include <gtest/gtest.h>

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
       [](DropFixture& f) { f.fake.inheritedLine.fd = 7; }, "DOOR321.SYS",
       testing::crlf({"0", "0", "9600", "VELPORTA 4.0", "0", "JOHN DOE", "JOHN DOE", "50", "45", "1",
                  "1"})},
      {"remote with ANSI on the host runner's descriptor 7, node 3 at 21:10",
       [](DropFixture& f) { f.remoteAnsiCallerOnNode3(); },
       "DOOR323.SYS",
       testing::crlf({"1", "7", "2400", "VELPORTA 4.0", "0", "JOHN DOE", "JOHN DOE", "50", "37", "1",
                  "3"})},
      {"remote without ANSI and without a descriptor, 45.5 minutes left",
       [](DropFixture& f) { f.remoteMonoCallerAt115200(); },
       "DOOR321.SYS",
       testing::crlf({"1", "0", "115200", "VELPORTA 4.0", "0", "JOHN DOE", "JOHN DOE", "50", "45",
                  "0", "1"})},
      {"names with blanks and punctuation, alias of a user-name file",
       [](DropFixture& f) {
         f.m.caller.fullName = "MARY ANN O'NEIL-SMITH";
         f.m.caller.firstName = "ZORK";
         f.m.caller.lastName = "THE GREAT, III";
         f.m.caller.aliasFirstName = "ZORK";
         f.m.caller.aliasLastName = "THE GREAT, III";
       },
       "DOOR321.SYS",
       testing::crlf({"0", "0", "9600", "VELPORTA 4.0", "0", "MARY ANN O'NEIL-SMITH",
                  "ZORK THE GREAT, III", "50", "45", "1", "1"})},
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
  EXPECT_EQ(f.read("DOOR321.SYS"),
            testing::crlf({"0", "0", "9600", "VELPORTA 4.0", "0", "JOHN DOE", "JOHN DOE", "50"}));
}

}  // namespace
}  // namespace vel
