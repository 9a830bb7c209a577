// Key decoding and line input of the local terminal, on a pseudo-terminal and
// on a pipe.
#include "common/platform/posix_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "common/testing/child_process.h"

namespace vel {
namespace {

std::vector<Key> readKeys(PosixKeyboard& kb, size_t want) {
  std::vector<Key> keys;
  for (int i = 0; i < 100 && keys.size() < want; ++i) {
    if (auto k = kb.readKey()) keys.push_back(*k);
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return keys;
}

TEST(PosixKeyboard, DecodesKeysInBothCursorModes) {
  ::setenv("TERM", "xterm", 1);
  testing::Pty tty(/*outputProcessing=*/true);  // a terminal as the sysop's console starts
  const int slave = tty.slave();
  struct termios before;
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  {
    PosixConsole console(::open("/dev/null", O_WRONLY));
    PosixKeyboard kb(console, slave);
    EXPECT_FALSE(kb.readKey().has_value());  // enters single-key mode before typing
    const std::string typed = std::string("\x1b[A\x1bOA\x1b[B\x1bOB\x1bOP") + "a\r\x7f\b" +
                              "\x1b[5~" + "\x1bx";
    tty.type(typed);
    auto keys = readKeys(kb, 12);
    std::vector<KeyCode> want = {KeyCode::kUp,   KeyCode::kUp,    KeyCode::kDown,
                                 KeyCode::kDown, KeyCode::kF1,    KeyCode::kChar,
                                 KeyCode::kEnter, KeyCode::kBackspace, KeyCode::kBackspace,
                                 KeyCode::kOther, KeyCode::kEscape, KeyCode::kChar};
    ASSERT_EQ(keys.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(keys[i].code, want[i]) << i;
    EXPECT_EQ(keys[5].ch, 'a');
    EXPECT_EQ(keys[6].ch, 13);
    EXPECT_EQ(keys[11].ch, 'x');

    // A lone ESC is the ESC key after a short wait.
    tty.type("\x1b");
    auto t0 = std::chrono::steady_clock::now();
    keys = readKeys(kb, 1);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].code, KeyCode::kEscape);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));

    struct termios during;
    ASSERT_EQ(::tcgetattr(slave, &during), 0);
    EXPECT_FALSE(during.c_lflag & ICANON);
    EXPECT_FALSE(during.c_lflag & ECHO);
  }
  struct termios after;
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST(PosixKeyboard, LinesFromAPipeAreEchoedAndEndOfInputIsSeen) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::write(in[1], "y\r\n  3 \nlast", 12), 12);
  ::close(in[1]);
  PosixConsole console(out[1]);
  PosixKeyboard kb(console, in[0]);
  std::string line;
  ASSERT_TRUE(kb.readLine(&line));
  EXPECT_EQ(line, "y");
  ASSERT_TRUE(kb.readLine(&line));
  EXPECT_EQ(line, "  3 ");
  ASSERT_TRUE(kb.readLine(&line));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(kb.readLine(&line));
  EXPECT_FALSE(kb.readKey().has_value());
  EXPECT_EQ(kb.waitFd(), -1);  // an ended pipe is no longer waited on
  EXPECT_TRUE(kb.inputEnded());
  console.flush();
  ::close(out[1]);
  char buf[64];
  ssize_t n = ::read(out[0], buf, sizeof buf);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "y\r\n  3 \r\nlast\r\n");
  ::close(in[0]);
  ::close(out[0]);
}

// A terminal on a pseudo-terminal whose other side has closed: the keyboard
// has ended and is no longer waited on, so a wait cannot return at once for
// it again and again.
TEST(PosixKeyboard, TerminalThatHangsUpHasEnded) {
  testing::Pty tty;
  PosixConsole console(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  PosixKeyboard kb(console, tty.slave());
  EXPECT_FALSE(kb.readKey().has_value());
  EXPECT_EQ(kb.waitFd(), tty.slave());
  tty.type("7");
  ASSERT_EQ(readKeys(kb, 1).size(), 1u);
  EXPECT_FALSE(kb.inputEnded());
  tty.hangUp();
  EXPECT_FALSE(kb.readKey().has_value());
  EXPECT_EQ(kb.waitFd(), -1);
  EXPECT_TRUE(kb.inputEnded());
}

// Terminfo strings go out through tputs: the padding marks of a vt100's
// descriptions ("$<50>" after its clear, "$<5>" after its cursor address)
// never reach the screen; tputs may put pad characters (NUL, which a
// terminal ignores) in their place.
TEST(PosixConsole, PaddingOfTheTerminalIsNeverShown) {
  testing::Pty tty;
  // The terminal description is read once per process: a copy of its own
  // takes the vt100's.
  const testing::ForkOutcome run = testing::runForked([&] {
    ::setenv("TERM", "vt100", 1);
    int err = 0;
    if (::setupterm("vt100", tty.slave(), &err) != OK) return 1;
    PosixConsole console(tty.slave());
    console.write("A");
    console.clearTerminal();
    console.moveTo(3, 7);
    console.write("B");
    console.flush();
    return 0;
  });
  ASSERT_TRUE(run.exited);
  ASSERT_EQ(run.status, 0);
  ASSERT_TRUE(tty.waitFor("B"));
  std::string got = tty.output();
  std::erase(got, '\0');
  EXPECT_EQ(got, "A\x1b[H\x1b[J\x1b[3;7HB");
}

// Answers piped from a DOS-made file: a CR LF that the reads split, the CR
// the last byte of one read and the LF the first of the next, is one line
// end (found with a set-up answer whose CR was byte 256 of the input, after
// which every later answer went to the question before it).
TEST(PosixKeyboard, ACrLfSplitBetweenReadsEndsOneLine) {
  int in[2], out[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  PosixConsole console(out[1]);
  PosixKeyboard kb(console, in[0]);
  std::string line;
  ASSERT_EQ(::write(in[1], "TITLE\r", 6), 6);
  ASSERT_TRUE(kb.readLine(&line));
  EXPECT_EQ(line, "TITLE");
  ASSERT_EQ(::write(in[1], "\nC:\\RBBS\r\n\r\n", 11), 11);
  ::close(in[1]);
  ASSERT_TRUE(kb.readLine(&line));
  EXPECT_EQ(line, "C:\\RBBS");
  ASSERT_TRUE(kb.readLine(&line));  // an empty answer of its own stays one
  EXPECT_EQ(line, "");
  EXPECT_FALSE(kb.readLine(&line));
  ::close(in[0]);
  ::close(out[1]);
  ::close(out[0]);
}

}  // namespace
}  // namespace vel
