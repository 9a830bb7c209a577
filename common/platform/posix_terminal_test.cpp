// Key decoding and line input of the local terminal, on a pseudo-terminal and
// on a pipe.
#include "common/platform/posix_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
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
  console.flush();
  ::close(out[1]);
  char buf[64];
  ssize_t n = ::read(out[0], buf, sizeof buf);
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "y\r\n  3 \r\nlast\r\n");
  ::close(in[0]);
  ::close(out[0]);
}

}  // namespace
}  // namespace vel
