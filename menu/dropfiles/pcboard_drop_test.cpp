#include "menu/dropfiles/pcboard_drop.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/failure.h"
#include "menu/dropfiles/drop_test_fixture.h"
#include "menu/dropfiles/line_speed.h"

namespace vel {
namespace {

using testing::blanks;
using testing::bytes;

// Node 3, JOHN DOE at 2400 with ANSI, the run started at 21:07:45 and 37
// minutes left when the files are written at 21:10.
struct PcbFixture : DropFixture {
  PcbFixture() {
    setNodeFileNames(&m.run, "3");
    m.caller.menuStartTime = "21:07:45";
    fake.clock.set("01-15-1990", "21:10:00");
    minutesLeftAt("21:10:00", 37);
  }
};

std::string pcb14Record(const std::string& connect, const std::string& port) {
  return "-1 0 0 0N 0" + std::string("YA") + connect + bytes({0x02, 0x00}) + "JOHN" + blanks(23) +
         bytes({0x00, 0x7A, 0x14, 0x91}) + "21:07" + bytes({0x25, 0x00, 0x00, 0x00, 0x01}) +
         "0000100001" + bytes({0x00, 0x00, 0x00, 0x00}) + blanks(4) + "JOHN DOE" + blanks(17) +
         bytes({0x3C, 0x00, 0x01}) + "00:00 0 0" + bytes({0x00, 0x00, 0x00, 0x00}) + port +
         blanks(2);
}

std::string hiThere(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "HI THERE!\r\n";
  return s;
}

TEST(PcbDrop, Pcb14ForARemoteAndALocalCaller) {
  struct Case {
    bool remote;
    std::string connect, port, comPort;
  };
  for (const Case& c : std::vector<Case>{{true, "2400 2400 ", "2", "COM2"},
                                         {false, "2400 LOCAL", "0", "COM0"}}) {
    SCOPED_TRACE(c.comPort);
    PcbFixture f;
    f.makeRemote(2, "2400 BAUD,N,8,1");
    if (!c.remote) {
      f.m.caller.comPort = "COM0";
      f.m.caller.comNumber = 0;
    }
    writePcbSys14(f.m);
    const std::string sys = f.read("PCBOARD3.SYS");
    EXPECT_EQ(sys, pcb14Record(c.connect, c.port)) << c.comPort;
    EXPECT_EQ(sys.size(), 128u);
    EXPECT_EQ(f.read("PCBOARD3.DAT"), "*** PCBoard Version 14.0 data pcbfile ***\r\n" +
                                          hiThere(50) + c.comPort + "\r\n" + c.connect + "\r\n" +
                                          hiThere(97))
        << c.comPort;
  }
}

TEST(PcbDrop, Pcb12WithALongFirstNameAt19200) {
  PcbFixture f;
  f.makeRemote(1, "19200 BAUD,N,8,1");
  f.m.caller.firstName = "ABCDEFGHIJKLMNOPQRST";
  f.m.caller.graphicsMode = 0;
  writePcbSys12(f.m);
  EXPECT_EQ(f.read("PCBOARD3.SYS"),
            "-1 0 0 0 0" + std::string("1920") + "ABCDEFGHIJKLMNOPQRST DOE" + blanks(3) +
                "ABCDEFGHIJKLMNO" + " 0" + blanks(12) + bytes({0x02, 0x00}) +
                bytes({0x00, 0x7A, 0x14, 0x91}) + bytes({0x00, 0xC0, 0x0A, 0x8C}) +
                bytes({0x00, 0x7A, 0x14, 0x91}) + "21:07" + bytes({0x01, 0x00, 0x00, 0x00}) +
                bytes({0x00, 0x00, 0x00, 0x00}) + blanks(21) + "0" + bytes({0x00, 0x00}) +
                "     0A");
  EXPECT_EQ(f.read("PCBOARD3.DAT"), "*** PCBoard Version 12.0 data pcbfile ***\r\n" +
                                        hiThere(42) + "COM1\r\n19200\r\n");
}

TEST(PcbDrop, Pcb14FirstNameFillsTwentyOfItsBytes) {
  PcbFixture f;
  f.m.caller.firstName = "ABCDEFGHIJKLMNOPQRST";
  writePcbSys14(f.m);
  EXPECT_EQ(f.read("PCBOARD3.SYS").substr(25, 27), "ABCDEFGHIJKLMNOPQRST" + blanks(7));
}

TEST(PcbDrop, GraphicsFlagOfBothLayouts) {
  struct Case {
    float graphicsMode;
    std::string pcb14, pcb12;
  };
  for (const Case& c : std::vector<Case>{
           {0, "NA", " 0"}, {1, "YA", "-1"}, {2, "YA", "-1"}, {-1, "YA", "-1"}}) {
    SCOPED_TRACE(c.graphicsMode);
    PcbFixture f;
    f.m.caller.graphicsMode = c.graphicsMode;
    writePcbSys14(f.m);
    EXPECT_EQ(f.read("PCBOARD3.SYS").substr(11, 2), c.pcb14) << c.graphicsMode;
    writePcbSys12(f.m);
    EXPECT_EQ(f.read("PCBOARD3.SYS").substr(56, 2), c.pcb12) << c.graphicsMode;
  }
}

TEST(PcbDrop, SpeedTextAndEntrySeconds) {
  struct Case {
    std::string lineSettings, speedText;
  };
  for (const Case& c : std::vector<Case>{{"2400,N,8,1", "2400 "},
                                         {"300,N,8,1", "300  "},
                                         {"19200,N,8,1", "19200"},
                                         {"115200,N,8,1", "11520"},
                                         {"9600", "     "},
                                         {"", "     "}}) {
    SCOPED_TRACE(c.lineSettings);
    CallerInfo caller;
    caller.lineSettings = c.lineSettings;
    caller.menuStartTime = "13:45:30";
    const LineSpeed s = lineSpeed(caller);
    EXPECT_EQ(s.speedText, c.speedText) << c.lineSettings;
    EXPECT_EQ(s.entrySeconds, 49500.0f);
  }
}

TEST(PcbDrop, ExistingSysKeepsItsTailAndDatIsReplaced) {
  PcbFixture f;
  std::string old;
  for (int i = 0; i < 300; ++i) old.push_back(static_cast<char>(i % 251));
  f.fake.dir.write("PCBOARD3.SYS", old);
  f.fake.dir.write("PCBOARD3.DAT", std::string(20000, 'X'));
  writePcbSys12(f.m);
  const std::string sys = f.read("PCBOARD3.SYS");
  ASSERT_EQ(sys.size(), 300u);
  EXPECT_EQ(sys.substr(128), old.substr(128));
  EXPECT_EQ(sys.substr(0, 10), "-1 0 0 0 0");
  EXPECT_EQ(f.read("PCBOARD3.DAT"), "*** PCBoard Version 12.0 data pcbfile ***\r\n" +
                                        hiThere(42) + "COM0\r\n9600 \r\n");
}

TEST(PcbDrop, TimeUpLeavesTheRecordUnwrittenAndNoDat) {
  PcbFixture f;
  f.fake.clock.set("01-15-1990", "21:47:00");
  EXPECT_TRUE(f.ends([&] { writePcbSys14(f.m); }));
  EXPECT_TRUE(f.exists("PCBOARD3.SYS"));
  EXPECT_EQ(f.read("PCBOARD3.SYS"), "");
  EXPECT_FALSE(f.exists("PCBOARD3.DAT"));
  EXPECT_EQ(f.fake.console.output, "TIME EXPIRED!\r\n\f\r\n\x1b[2J");
}

TEST(PcbDrop, MinutesAreRoundedToTheNearestWholeNumber) {
  struct Case {
    float extra;  // fraction of a minute on top of 37
    std::string bytes;
  };
  for (const Case& c : std::vector<Case>{{0.4f, bytes({0x25, 0x00})},
                                         {0.5f, bytes({0x26, 0x00})},
                                         {0.75f, bytes({0x26, 0x00})}}) {
    SCOPED_TRACE(c.extra);
    PcbFixture f;
    f.m.caller.endMinute += c.extra;
    writePcbSys14(f.m);
    EXPECT_EQ(f.read("PCBOARD3.SYS").substr(61, 2), c.bytes) << c.extra;
  }
}

TEST(PcbDrop, MinutesBeyondTheIntegerFieldAreAnOverflow) {
  PcbFixture f;
  // A host that grants 40000 minutes: the end lies that far past today.
  f.m.caller.endMinute = 21 * 60 + 10 + 40000;
  try {
    writePcbSys14(f.m);
    FAIL() << "no failure";
  } catch (const ProgramFailure& e) {
    EXPECT_EQ(e.status.code(), kOverflow);
  }
  EXPECT_EQ(f.read("PCBOARD3.SYS"), "");
  EXPECT_FALSE(f.exists("PCBOARD3.DAT"));
}

TEST(PcbDrop, AFileThatCannotBeWrittenIsAFailure) {
  PcbFixture f;
  f.faulty.failWrites["PCBOARD3.DAT"] = kDiskFull;
  try {
    writePcbSys14(f.m);
    FAIL() << "no failure";
  } catch (const ProgramFailure& e) {
    EXPECT_EQ(e.status.code(), kDiskFull);
  }
}

}  // namespace
}  // namespace vel
