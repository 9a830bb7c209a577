// The serial line on a real pseudo-terminal pair: the program's side is the
// slave named by VEL_COM1, the test plays the caller's modem on the master.
#include "common/platform/posix_line_rate.h"
#include "common/platform/posix_serial_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>

#include <chrono>
#include <thread>

#include "common/platform/posix_platform.h"
#include "common/testing/child_process.h"

namespace vel {
namespace {

using testing::Pty;

// Writes to the line until it takes nothing more, also after a pause in
// which the pseudo-terminal may move its buffers on; the bytes it took.
size_t fillLine(SerialLine& line) {
  const std::string block(4096, 'x');
  size_t total = 0;
  for (int quiet = 0; quiet < 3;) {
    size_t sent = 0;
    if (!line.writeSome(block, &sent).ok()) std::abort();
    total += sent;
    if (sent == 0) {
      ++quiet;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } else {
      quiet = 0;
    }
  }
  return total;
}

TEST(ComSpec, Parse) {
  ComSpec s;
  ASSERT_TRUE(parseComSpec("COM2:2400,E,7,2", &s).ok());
  EXPECT_EQ(s.port, 2);
  EXPECT_EQ(s.speed, 2400);
  EXPECT_EQ(s.parity, 'E');
  EXPECT_EQ(s.dataBits, 7);
  EXPECT_EQ(s.stopBits, 2);
  for (const char* bad : {"COM1", "COM:9600", "COM1:", "COM1:fast,N,8,1", "COM1:9600,X,8,1",
                          "COM1:9600,N,9,1", "LPT1:9600,N,8,1", "COM0:9600,N,8,1",
                          // numbers with more digits than fit
                          "COM1:99999999999999999999,N,8,1", "COM99999999999:9600,N,8,1",
                          "COM2147483648:9600,N,8,1", "COM1:-9600,N,8,1", "COM+1:9600,N,8,1",
                          "COM1:9600x,N,8,1", "COM1: ,N,8,1"}) {
    SCOPED_TRACE(bad);
    const Status st = parseComSpec(bad, &s);
    EXPECT_EQ(st.code(), kBadFileName);
    EXPECT_EQ(st.detail(), bad);
    EXPECT_EQ(s.port, 2);  // left as the last good parse
  }
}

// A pseudo-terminal keeps 8 data bits and no parity whatever is asked, so
// the other settings are checked on the termios value itself.
TEST(ComSpec, TermiosSettings) {
  struct Case {
    const char* portSpec;
    speed_t speed;
    tcflag_t size;
    bool parity, odd, twoStop;
  } cases[] = {
      {"COM1:9600,N,8,1", B9600, CS8, false, false, false},
      {"COM2:2400,E,7,1", B2400, CS7, true, false, false},
      {"COM1:300,O,7,2", B300, CS7, true, true, true},
      {"COM1:19200,N,8,1", B19200, CS8, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.portSpec);
    ComSpec s;
    ASSERT_TRUE(parseComSpec(c.portSpec, &s).ok());
    struct termios t = {};
    t.c_lflag = ICANON | ECHO;
    t.c_cflag = HUPCL;
    ASSERT_TRUE(applyComSpec(s, &t));
    EXPECT_EQ(::cfgetospeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop);
    EXPECT_FALSE(t.c_cflag & HUPCL);
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
  }
  // A rate termios has no constant for takes the nearest named one here (a
  // tie the faster); a number outside 300 to 115200 that termios does not
  // name is refused.
  struct Nearest {
    const char* portSpec;
    speed_t speed;
  } nearest[] = {
      {"COM1:14400,N,8,1", B19200}, {"COM1:28800,N,8,1", B38400}, {"COM1:33600,N,8,1", B38400},
      {"COM1:12345,N,8,1", B9600},  {"COM1:300,N,8,1", B300},     {"COM1:50,N,8,1", B50},
  };
  for (const auto& c : nearest) {
    SCOPED_TRACE(c.portSpec);
    ComSpec s;
    ASSERT_TRUE(parseComSpec(c.portSpec, &s).ok());
    struct termios t = {};
    ASSERT_TRUE(applyComSpec(s, &t));
    EXPECT_EQ(::cfgetospeed(&t), c.speed);
  }
  for (const char* odd : {"COM1:299,N,8,1", "COM1:230400,N,8,1", "COM1:99999999999,N,8,1"}) {
    SCOPED_TRACE(odd);
    ComSpec s;
    ASSERT_TRUE(parseComSpec(odd, &s).ok());
    struct termios t = {};
    EXPECT_FALSE(applyComSpec(s, &t));
  }
}

// Every rate a host names opens the line, and a pseudo-terminal, which takes
// any rate, is set to exactly that rate.
TEST(PosixSerialLine, EveryHostRateOpensExactly) {
  for (long rate : {300L, 2400L, 14400L, 19200L, 28800L, 33600L, 38400L, 57600L, 115200L}) {
    SCOPED_TRACE(rate);
    Pty pty(/*outputProcessing=*/false);
    ::setenv("VEL_COM1", pty.slaveName().c_str(), 1);
    PosixSerialLine line;
    ASSERT_TRUE(line.open("COM1:" + std::to_string(rate) + ",N,8,1").ok());
    EXPECT_EQ(lineRate(pty.slave()), rate);
    line.close();
  }
  ::unsetenv("VEL_COM1");
}

TEST(ComSpec, DevicePathFromTheEnvironment) {
  ::setenv("VEL_COM3", "/dev/ttyUSB0", 1);
  EXPECT_EQ(comDevicePath(3), "/dev/ttyUSB0");
  ::unsetenv("VEL_COM3");
  EXPECT_EQ(comDevicePath(3), "/dev/ttyS2");
}

TEST(PosixSerialLine, SettingsBytesBothWaysAndHangUp) {
  Pty pty(/*outputProcessing=*/true);  // cooked, so that the open must make it raw
  ::setenv("VEL_COM1", pty.slaveName().c_str(), 1);
  PosixSerialLine line;
  line.writeModemControl(0);  // before the open, as the door menu does
  ASSERT_TRUE(line.open("COM1:2400,N,8,2").ok());
  ASSERT_TRUE(line.isOpen());

  struct termios t;
  ASSERT_EQ(::tcgetattr(pty.slave(), &t), 0);
  EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B2400));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
  EXPECT_FALSE(t.c_oflag & OPOST);

  size_t sent = 0;
  ASSERT_TRUE(line.writeSome("HELLO\r\n", &sent).ok());
  EXPECT_EQ(sent, 7u);
  ASSERT_TRUE(pty.waitFor("HELLO\r\n", 5000));
  EXPECT_EQ(pty.output(), "HELLO\r\n");

  pty.type("3\r");
  std::string got;
  for (int i = 0; i < 100 && got.size() < 2; ++i) {
    if (line.byteWaiting()) got.push_back(static_cast<char>(line.readByte()));
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(got, "3\r");
  EXPECT_EQ(line.readByte(), -1);
  EXPECT_EQ(line.readModemStatus() & kCarrierDetectBit, kCarrierDetectBit);

  pty.hangUp();
  auto start = std::chrono::steady_clock::now();
  while ((line.readModemStatus() & kCarrierDetectBit) &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(2))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(line.readModemStatus() & kCarrierDetectBit, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ASSERT_TRUE(line.writeSome("gone", &sent).ok());  // output to a lost caller is dropped
  EXPECT_EQ(sent, 4u);
  line.writeModemControl(line.readModemControl() | kDtrBit);
  line.close();
  line.writeModemControl(kDtrBit);  // after the close: harmless
  ::unsetenv("VEL_COM1");
}

// The waits of the real platform on a line: the hang-up wakes a wait without
// a time limit at once, and output the caller does not read waits in poll
// instead of blocking the program.
TEST(PosixSerialLine, HangUpWakesTheWaitAndFullLineOutputWaits) {
  Pty pty;
  ::setenv("VEL_COM1", pty.slaveName().c_str(), 1);
  PosixPlatform real;
  Platform& p = real.platform();
  ASSERT_TRUE(p.line.open("COM1:9600,N,8,1").ok());
  // The test's standard input is the platform's keyboard: once seen empty or
  // ended, it does not wake the waits below.
  p.keyboard.readKey();

  // The caller stops reading: the line takes bytes until its buffers are
  // full and then none, without blocking.
  const size_t total = fillLine(p.line);
  auto start = std::chrono::steady_clock::now();
  p.waiter.waitForLineRoom(300);  // no room comes: the whole timeout passes
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_EQ(p.line.readModemStatus() & kCarrierDetectBit, kCarrierDetectBit);

  // The caller reads again: the wait for room ends.
  ASSERT_TRUE(pty.waitFor(std::string(total, 'x')));
  EXPECT_EQ(pty.output(), std::string(total, 'x'));
  start = std::chrono::steady_clock::now();
  p.waiter.waitForLineRoom(-1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

  // The hang-up wakes a wait that has no limit, and the carrier reads as gone.
  std::thread hangUp([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pty.hangUp();
  });
  start = std::chrono::steady_clock::now();
  p.waiter.waitForInput(-1);
  const auto waited = std::chrono::steady_clock::now() - start;
  hangUp.join();
  EXPECT_GE(waited, std::chrono::milliseconds(80));
  EXPECT_LT(waited, std::chrono::seconds(2));
  EXPECT_EQ(p.line.readModemStatus() & kCarrierDetectBit, 0);
  start = std::chrono::steady_clock::now();
  p.waiter.waitForInput(-1);  // a hung-up line is not waited on again
  p.waiter.waitForLineRoom(-1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  p.line.close();
  ::unsetenv("VEL_COM1");
}

// A caller who stopped reading cannot hold the close either: what the line
// would not take is dropped.
TEST(PosixSerialLine, CloseDropsOutputTheCallerDoesNotRead) {
  Pty pty;
  ::setenv("VEL_COM1", pty.slaveName().c_str(), 1);
  PosixSerialLine line;
  ASSERT_TRUE(line.open("COM1:9600,N,8,1").ok());
  fillLine(line);
  const auto start = std::chrono::steady_clock::now();
  line.close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_FALSE(line.isOpen());
  ::unsetenv("VEL_COM1");
}

TEST(PosixSerialLine, MissingDeviceFails) {
  ::setenv("VEL_COM4", "/nonexistent/tty", 1);
  PosixSerialLine line;
  EXPECT_TRUE(line.open("COM4:9600,N,8,1").isNotFound());
  EXPECT_FALSE(line.isOpen());
  ::unsetenv("VEL_COM4");
}

// A host runner's caller who hung up while an earlier program ran: the
// pseudo-terminal's name is gone, and the line opens without a carrier only
// when the host runner's own descriptor of it (VEL_LINE_FD) reports the
// hang-up too. Otherwise the open fails as for any missing device.
TEST(PosixSerialLine, LineGoneWithItsCaller) {
  struct Case {
    const char* what;
    bool callerGone;   // the master is closed before the open
    bool lineFdSet;    // VEL_LINE_FD names the test's slave
    bool opens;
  } cases[] = {
      {"caller gone, host runner's line hung up", true, true, true},
      {"caller gone, no host runner's line", true, false, false},
      {"caller still there, device missing", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pty pty;
    ::setenv("VEL_COM1", c.callerGone ? pty.slaveName().c_str() : "/nonexistent/tty", 1);
    if (c.lineFdSet) ::setenv("VEL_LINE_FD", std::to_string(pty.slave()).c_str(), 1);
    if (c.callerGone) pty.hangUp();
    PosixSerialLine line;
    line.writeModemControl(0);
    const Status opened = line.open("COM1:9600,N,8,1");
    EXPECT_EQ(opened.ok(), c.opens);
    EXPECT_EQ(line.isOpen(), c.opens);
    if (c.opens) {
      EXPECT_EQ(line.readModemStatus() & kCarrierDetectBit, 0);
      EXPECT_TRUE(line.hungUp());
      EXPECT_EQ(line.waitFd(), -1);  // no wait sleeps on it
      EXPECT_FALSE(line.byteWaiting());
      size_t sent = 0;
      ASSERT_TRUE(line.writeSome("gone", &sent).ok());  // dropped, as for any lost caller
      EXPECT_EQ(sent, 4u);
      line.close();
      line.writeModemControl(kDtrBit);  // after the close, as the door menu does: harmless
    } else {
      EXPECT_TRUE(opened.isNotFound());
    }
    // The host runner's descriptor stays for the programs after this one.
    EXPECT_NE(::fcntl(pty.slave(), F_GETFD), -1);
    ::unsetenv("VEL_COM1");
    ::unsetenv("VEL_LINE_FD");
  }
}

}  // namespace
}  // namespace vel
