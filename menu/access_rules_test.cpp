#include "menu/access_rules.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "common/clock_text.h"
#include "common/user_stat.h"
#include "menu/menu_test_support.h"

namespace vel {
namespace {

using testing::blanks;
using testing::MenuFixture;

const std::string kIndent = blanks(15);

// Remote caller JOHN DOE at level 50 on node 1 of 2, before one door.
struct Access : MenuFixture {
  Access() {
    m.config.nodeCount = 2;
    m.config.ratioExemptSecurity = 100;
    m.config.messagesPath = "RBBS\\MESSAGES";
    remoteJohnDoe(23 * 60);
    door = testing::makeDoor(10, "ARENA OF DEATH");
  }
  bool check(const std::string& typed = "") {
    fake.line.incoming = typed;
    return checkDoorAccess(m, door, kIndent);
  }
  // What the caller saw of a refusal with this message.
  static std::string refusal(const std::string& message) { return "\r\n\r\n" + message + "\r\n"; }
  std::string stat(const std::string& name, int calls, float ratio) {
    UserStatRecord r;
    r.userName = name;
    r.calls = calls;
    r.msgCallRatio = ratio;
    auto b = encodeUserStat(r);
    return std::string(b.begin(), b.end());
  }
  DoorRecord door;
};

std::string padded(const std::string& description) {
  std::string s = description;
  s.resize(33, ' ');
  return s;
}

const std::string kAskSysop = "                You must ask the Sysop for access to this door";

TEST(AccessRules, DoorWithoutRulesPassesAndClearsOldAliasNames) {
  Access f;
  f.m.caller.aliasFirstName = "ZORK";
  f.m.caller.aliasLastName = "THE GREAT";
  EXPECT_TRUE(f.check());
  EXPECT_EQ(f.m.caller.aliasFirstName, "");
  EXPECT_EQ(f.m.caller.aliasLastName, "");
  EXPECT_EQ(f.fake.line.sent, "");
  EXPECT_FALSE(f.fake.dir.exists("VELLATCH"));
}

TEST(AccessRules, UserNameFileWithAliasNames) {
  const std::string list = "JOHN DOE,ZORK,THE GREAT\r\njane roe,,\r\n\"SMITH, AL\",AL,\r\nEOF,X,Y\r\n";
  struct Case {
    const char* first;
    const char* last;
    bool pass;
    const char* aliasFirst;
    const char* aliasLast;
  } cases[] = {
      {"JOHN", "DOE", true, "ZORK", "THE GREAT"},
      {"john", "Doe", true, "ZORK", "THE GREAT"},
      {"JANE", "ROE", true, "", ""},
      {"SMITH,", "AL", true, "AL", ""},
      {"BOB", "SMITH", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " " << c.last);
    Access f;
    f.fake.dir.write("GAMERS.LST", list);
    f.door.useUserNameFile = "Y";
    f.door.userNameFile = "GAMERS.LST  ";
    f.m.caller.firstName = c.first;
    f.m.caller.lastName = c.last;
    EXPECT_EQ(f.check(), c.pass) << c.first << " " << c.last;
    EXPECT_EQ(f.m.caller.aliasFirstName, c.aliasFirst) << c.first;
    EXPECT_EQ(f.m.caller.aliasLastName, c.aliasLast) << c.first;
    EXPECT_EQ(f.fake.line.sent, c.pass ? "" : Access::refusal(kAskSysop)) << c.first;
    EXPECT_EQ(f.fake.clock.timeText(), c.pass ? "21:00:00" : "21:00:03") << c.first;
  }
}

TEST(AccessRules, UserNameFileEndingInEofCommasOrMissing) {
  Access f;
  f.door.useUserNameFile = "Y";
  f.door.userNameFile = "GAMERS.LST";
  // The last line "EOF,," ends the file: its last field is empty.
  f.fake.dir.write("GAMERS.LST", "JANE ROE,,\r\nEOF,,\r\n");
  EXPECT_FALSE(f.check());
  EXPECT_EQ(f.fake.line.sent, Access::refusal(kAskSysop));
  f.fake.dir.write("GAMERS.LST", "JANE ROE,,\r\nJOHN DOE,,");
  EXPECT_TRUE(f.check());
  std::remove(f.fake.dir.file("GAMERS.LST").c_str());
  f.fake.line.sent.clear();
  EXPECT_FALSE(f.check());
  EXPECT_EQ(f.fake.line.sent, Access::refusal(kAskSysop));
  // Only an upper-case Y switches the rule on.
  f.door.useUserNameFile = "y";
  EXPECT_TRUE(f.check());
}

TEST(AccessRules, UserNameFileEndingBeforeEofIsAFailure) {
  Access f;
  f.door.useUserNameFile = "Y";
  f.door.userNameFile = "GAMERS.LST";
  f.fake.dir.write("GAMERS.LST", "JANE ROE,,\r\n");
  try {
    f.check();
    ADD_FAILURE();
  } catch (const ProgramFailure& failure) {
    EXPECT_EQ(failure.status.code(), kInputPastEnd);
  }
}

TEST(AccessRules, TimeWindowComparesTheClockAsHoursAndMinutes) {
  struct Case {
    const char* start;
    const char* end;
    const char* now;
    bool pass;
  } cases[] = {
      {"08:00", "17:00", "14:30:00", true},  {"08:00", "17:00", "17:30:00", false},
      {"08:00", "11:00", "10:30:00", true},  {"08:00", "17:00", "08:00:00", true},
      {"08:00", "17:00", "17:00:59", true},  {"08:00", "17:00", "17:01:00", false},
      {"08:00", "17:00", "07:59:59", false}, {"08:00", "17:00", "09:30:00", true},
      {"08:00", "17:00", "00:30:00", false}, {"22:00", "02:00", "23:00:00", false},
      {"22:00", "02:00", "01:00:00", false}, {"08:00", "     ", "03:00:00", true},
      {"     ", "17:00", "20:00:00", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << "-" << c.end << " at " << c.now);
    Access f;
    f.fake.clock.set("01-15-1990", c.now);
    f.m.caller.endMinute = 24 * 60;
    f.door.startTime = c.start;
    f.door.endTime = c.end;
    EXPECT_EQ(f.check(), c.pass) << c.start << "-" << c.end << " at " << c.now;
    const std::string message = std::string("That door is only available from ") + c.start + " to " +
                                c.end + " please try then.";
    EXPECT_EQ(f.fake.line.sent, c.pass ? "" : Access::refusal(message)) << c.now;
  }
}

TEST(AccessRules, MessageCallRatioFromUserStat) {
  struct Case {
    const char* name;
    int calls;
    float ratio;
    bool pass;
  } cases[] = {
      {"JOHN DOE", 10, 1.5f, false}, {"john doe", 10, 1.5f, false}, {"JOHN DOE", 0, 1.5f, true},
      {"JOHN DOE", 10, 2.0f, true},  {"JOHN DOE", 10, 2.5f, true},  {"JANE ROE", 10, 0.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " " << c.calls << " " << c.ratio);
    Access f;
    ::mkdir(f.fake.dir.file("RBBS").c_str(), 0755);
    f.fake.dir.write("RBBS/USERSTAT", f.stat("JANE SMITH", 4, 9) + f.stat(c.name, c.calls, c.ratio));
    f.door.minMsgCallRatio = 2;
    EXPECT_EQ(f.check(), c.pass) << c.name << " " << c.calls << " " << c.ratio;
    EXPECT_EQ(f.fake.line.sent,
              c.pass ? "" : Access::refusal("You must have a message/call ratio of at least 2 to use this door!"));
  }
}

TEST(AccessRules, RatioRuleFindsTheCallerInAShortLastRecord) {
  Access f;
  ::mkdir(f.fake.dir.file("RBBS").c_str(), 0755);
  // The last record holds only the name, calls, messages and ratio.
  f.fake.dir.write("RBBS/USERSTAT", f.stat("JANE SMITH", 4, 9) + f.stat("JOHN DOE", 3, 1).substr(0, 41));
  f.door.minMsgCallRatio = 1.5f;
  EXPECT_FALSE(f.check());
  EXPECT_EQ(f.fake.line.sent,
            Access::refusal("You must have a message/call ratio of at least 1.5 to use this door!"));
}

TEST(AccessRules, RatioRulePassesWithoutStatistics) {
  struct Case {
    const char* what;
    std::string messagesPath;
    float security;
    bool writeStats;
  } cases[] = {
      {"exempt level", "RBBS\\MESSAGES", 100, true},
      {"no backslash in the messages path", "MESSAGES", 50, true},
      {"no USERSTAT", "OTHER\\MESSAGES", 50, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Access f;
    ::mkdir(f.fake.dir.file("RBBS").c_str(), 0755);
    ::mkdir(f.fake.dir.file("OTHER").c_str(), 0755);
    if (c.writeStats) f.fake.dir.write("RBBS/USERSTAT", f.stat("JOHN DOE", 10, 0));
    f.fake.dir.write("USERSTAT", f.stat("JOHN DOE", 10, 0));
    f.m.config.messagesPath = c.messagesPath;
    f.m.caller.securityLevel = c.security;
    f.door.minMsgCallRatio = 2;
    EXPECT_TRUE(f.check()) << c.what;
    const auto& opened = f.faulty.opened;
    EXPECT_EQ(std::count_if(opened.begin(), opened.end(),
                            [](const std::string& n) { return n.find("USERSTAT") != std::string::npos; }),
              0)
        << c.what;
  }
  // A ratio of 0 or less has no rule.
  Access f;
  f.door.minMsgCallRatio = -1;
  f.m.config.messagesPath = "RBBS\\MESSAGES";
  EXPECT_TRUE(f.check());
}

TEST(AccessRules, AnsiQuestion) {
  struct Case {
    const char* answer;
    bool pass;
  } cases[] = {{"Y\r", true}, {"yes\r", true}, {"N\r", false}, {"\r", false}, {" Y\r", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Access f;
    f.door.ansiRequired = "Y";
    EXPECT_EQ(f.check(c.answer), c.pass) << c.answer;
    EXPECT_EQ(f.m.caller.graphicsMode, c.pass ? 1 : 0);
    EXPECT_EQ(f.fake.line.sent, "\r\n\r\n" + kIndent + "This door requires ANSI graphics!\r\n" + kIndent +
                                    "Do you still wish to enter?" + c.answer);
    EXPECT_EQ(f.fake.clock.timeText(), "21:00:00");  // no pause
  }
  Access f;
  f.door.ansiRequired = "Y";
  EXPECT_TRUE(f.ends([&] { f.check("E\r"); }));
  // A caller with ANSI graphics is not asked.
  for (float mode : {1.0f, 2.0f}) {
    Access g;
    g.door.ansiRequired = "Y";
    g.m.caller.graphicsMode = mode;
    EXPECT_TRUE(g.check());
    EXPECT_EQ(g.fake.line.sent, "");
  }
}

TEST(AccessRules, LockHeldByAnotherNodeRefuses) {
  Access f;
  f.door.lockDoor = "Y";
  const std::string latch = blanks(33) + padded("ARENA OF DEATH");
  f.fake.dir.write("VELLATCH", latch);
  EXPECT_FALSE(f.check());
  EXPECT_EQ(f.fake.line.sent, Access::refusal("         Sorry, node  2 is using that door now.  Try back later."));
  EXPECT_EQ(f.fake.clock.timeText(), "21:00:03");
  EXPECT_EQ(f.fake.dir.read("VELLATCH"), latch);
}

TEST(AccessRules, LockIsTakenWhenNoOtherNodeHoldsTheDoor) {
  struct Case {
    const char* what;
    std::string before;
    float node;
    std::string after;
  } cases[] = {
      {"no lock file", "", 1, padded("ARENA OF DEATH")},
      {"no lock file, node 2", "", 2, blanks(33) + padded("ARENA OF DEATH")},
      {"this node's own record", padded("ARENA OF DEATH") + blanks(33), 1, padded("ARENA OF DEATH") + blanks(33)},
      {"another door locked", blanks(33) + padded("GALACTIC TRADER"), 1,
       padded("ARENA OF DEATH") + padded("GALACTIC TRADER")},
      {"node 3 is beyond the node count", blanks(66) + padded("ARENA OF DEATH"), 1,
       padded("ARENA OF DEATH") + blanks(33) + padded("ARENA OF DEATH")},
      {"a shorter description is another door", blanks(33) + padded("ARENA"), 1,
       padded("ARENA OF DEATH") + padded("ARENA")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Access f;
    f.door.lockDoor = "Y";
    f.m.run.nodeNumber = c.node;
    if (!c.before.empty()) f.fake.dir.write("VELLATCH", c.before);
    EXPECT_TRUE(f.check()) << c.what;
    EXPECT_EQ(f.fake.dir.read("VELLATCH"), c.after) << c.what;
    EXPECT_EQ(f.fake.line.sent, "") << c.what;
  }
}

TEST(AccessRules, DoorsWithOneDescriptionShareOneLock) {
  Access f;
  f.m.run.nodeNumber = 2;
  f.door.lockDoor = "Y";
  f.door.remoteBatFile = "OTHER.BAT";
  f.fake.dir.write("VELLATCH", padded("ARENA OF DEATH"));
  EXPECT_FALSE(f.check());
  EXPECT_EQ(f.fake.line.sent, Access::refusal("         Sorry, node  1 is using that door now.  Try back later."));
  // Only an upper-case Y locks.
  f.door.lockDoor = "y";
  EXPECT_TRUE(f.check());
  EXPECT_EQ(f.fake.dir.read("VELLATCH"), padded("ARENA OF DEATH"));
}

TEST(AccessRules, FreeRecordsNeverHoldADoorWithABlankDescription) {
  Access f;
  f.door.lockDoor = "Y";
  f.door.description = blanks(33);
  f.fake.dir.write("VELLATCH", blanks(66));
  EXPECT_TRUE(f.check());
}

TEST(AccessRules, FirstRefusalEndsTheCheck) {
  Access f;
  f.door.useUserNameFile = "Y";
  f.door.userNameFile = "NONE.LST";
  f.door.startTime = "01:00";
  f.door.endTime = "02:00";
  f.door.ansiRequired = "Y";
  f.door.lockDoor = "Y";
  EXPECT_FALSE(f.check());
  EXPECT_EQ(f.fake.line.sent, Access::refusal(kAskSysop));
  EXPECT_FALSE(f.fake.dir.exists("VELLATCH"));
  // The ANSI refusal comes before the lock is taken.
  f.door.useUserNameFile = " ";
  f.door.startTime = "     ";
  f.fake.line.sent.clear();
  EXPECT_FALSE(f.check("N\r"));
  EXPECT_FALSE(f.fake.dir.exists("VELLATCH"));
}

}  // namespace
}  // namespace vel
