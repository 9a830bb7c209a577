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
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// One key as a terminal sends it, and what the decoder makes of it: F1, Up,
// Down and Backspace by name; every other function, cursor and editing key
// "other", one key that the programs pass over, never a typed character.
struct SentKey {
  const char* name;
  std::string bytes;
  const char* decoded;
};

struct TerminalKeys {
  const char* term;
  std::vector<SentKey> keys;
};

// The keys the programs see (they never switch the keypad to its
// application mode, though cursor keys in both modes are accepted).
std::vector<TerminalKeys> terminalKeys() {
  const std::vector<SentKey> cursor = {
      {"Up", "\x1b[A", "Up"},       {"Up (application)", "\x1bOA", "Up"},
      {"Down", "\x1b[B", "Down"},   {"Down (application)", "\x1bOB", "Down"},
      {"Right", "\x1b[C", "other"}, {"Right (application)", "\x1bOC", "other"},
      {"Left", "\x1b[D", "other"},  {"Left (application)", "\x1bOD", "other"},
  };
  const std::vector<SentKey> editing = {
      {"Insert", "\x1b[2~", "other"}, {"Delete", "\x1b[3~", "other"},
      {"Page Up", "\x1b[5~", "other"}, {"Page Down", "\x1b[6~", "other"},
      {"Backspace", "\x7f", "Backspace"},
  };
  const std::vector<SentKey> pfKeys = {
      {"F1", "\x1bOP", "F1"}, {"F2", "\x1bOQ", "other"},
      {"F3", "\x1bOR", "other"}, {"F4", "\x1bOS", "other"},
  };
  const std::vector<SentKey> f5to12 = {
      {"F5", "\x1b[15~", "other"},  {"F6", "\x1b[17~", "other"},  {"F7", "\x1b[18~", "other"},
      {"F8", "\x1b[19~", "other"},  {"F9", "\x1b[20~", "other"},  {"F10", "\x1b[21~", "other"},
      {"F11", "\x1b[23~", "other"}, {"F12", "\x1b[24~", "other"},
  };
  const std::vector<SentKey> modified = {
      {"Shift-F1", "\x1b[1;2P", "other"}, {"Ctrl-Up", "\x1b[1;5A", "other"},
      {"Shift-Tab", "\x1b[Z", "other"},
  };
  auto join = [](std::initializer_list<std::vector<SentKey>> parts) {
    std::vector<SentKey> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  return {
      {"xterm",
       join({pfKeys, f5to12, cursor, editing, modified,
             {{"Home", "\x1b[H", "other"}, {"Home (application)", "\x1bOH", "other"},
              {"End", "\x1b[F", "other"}, {"End (application)", "\x1bOF", "other"},
              {"keypad 5", "\x1b[E", "other"},
              // Keys of other terminals: passed over whole as well.
              {"F2 of the Linux console", "\x1b[[B", "other"},
              {"Shift-Insert of rxvt", "\x1b[2$", "other"}}})},
      {"linux",
       join({{{"F1", "\x1b[[A", "F1"}, {"F2", "\x1b[[B", "other"}, {"F3", "\x1b[[C", "other"},
              {"F4", "\x1b[[D", "other"}, {"F5", "\x1b[[E", "other"}},
             {f5to12.begin() + 1, f5to12.end()}, cursor, editing,
             {{"Shift-F1", "\x1b[25~", "other"}, {"Home", "\x1b[1~", "other"},
              {"End", "\x1b[4~", "other"}, {"keypad 5", "\x1b[G", "other"},
              {"F2 of xterm", "\x1bOQ", "other"}}})},
      {"screen",
       join({pfKeys, f5to12, cursor, editing,
             {{"Home", "\x1b[1~", "other"}, {"End", "\x1b[4~", "other"}}})},
      {"tmux",
       join({pfKeys, f5to12, cursor, editing, modified,
             {{"Home", "\x1b[1~", "other"}, {"End", "\x1b[4~", "other"}}})},
      {"vt100",
       join({pfKeys, cursor,
             {{"keypad 0", "\x1bOp", "other"}, {"keypad 5", "\x1bOu", "other"},
              {"keypad 9", "\x1bOy", "other"}, {"keypad -", "\x1bOm", "other"},
              {"keypad ,", "\x1bOl", "other"}, {"keypad .", "\x1bOn", "other"},
              {"keypad Enter", "\x1bOM", "other"}, {"Backspace", "\b", "Backspace"},
              {"Delete", "\x7f", "Backspace"}}})},
  };
}

std::string keyName(const Key& k) {
  switch (k.code) {
    case KeyCode::kChar: return std::string("'") + k.ch + "'";
    case KeyCode::kEnter: return "Enter";
    case KeyCode::kEscape: return "ESC";
    case KeyCode::kBackspace: return "Backspace";
    case KeyCode::kF1: return "F1";
    case KeyCode::kUp: return "Up";
    case KeyCode::kDown: return "Down";
    case KeyCode::kOther: return "other";
  }
  return "?";
}

// Types every key of the terminal, each followed by a z, on a terminal of
// that type, in a copy of the test of its own (a program reads its terminal's
// description once); one line per key: its name and the keys decoded before
// the next z.
std::string decodedKeys(const TerminalKeys& t) {
  testing::Pty tty(/*outputProcessing=*/true);
  int result[2];
  if (::pipe(result) != 0) return "no pipe";
  const testing::ForkOutcome run = testing::runForked([&] {
    ::close(result[0]);
    std::string out;
    ::setenv("TERM", t.term, 1);
    int err = 0;
    if (::setupterm(nullptr, tty.slave(), &err) != OK) {
      out = std::string("no terminal description for ") + t.term + "\n";
    } else {
      PosixConsole console(::open("/dev/null", O_WRONLY | O_CLOEXEC));
      PosixKeyboard kb(console, tty.slave());
      kb.readKey();  // single-key mode before typing
      std::string typed;
      for (const SentKey& k : t.keys) typed += k.bytes + "z";
      tty.type(typed);
      size_t key = 0;
      std::string line;
      for (int polls = 0; key < t.keys.size() && polls < 2000;) {
        const std::optional<Key> k = kb.readKey();
        if (!k) {
          ++polls;
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } else if (k->code == KeyCode::kChar && k->ch == 'z') {
          out += std::string(t.keys[key++].name) + ":" + line + "\n";
          line.clear();
        } else {
          line += " " + keyName(*k);
        }
      }
    }
    ssize_t ignored = ::write(result[1], out.data(), out.size());
    (void)ignored;
    return 0;
  });
  ::close(result[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(result[0], buf, sizeof buf)) > 0;)
    out.append(buf, static_cast<size_t>(n));
  ::close(result[0]);
  if (!run.exited) out += "the copy was ended by signal " + std::to_string(run.signal) + "\n";
  return out;
}

TEST(PosixKeyboard, EachTerminalsKeysAreReadWhole) {
  for (const TerminalKeys& t : terminalKeys()) {
    SCOPED_TRACE(t.term);
    std::string expected;
    for (const SentKey& k : t.keys) expected += std::string(k.name) + ": " + k.decoded + "\n";
    EXPECT_EQ(decodedKeys(t), expected);
  }
}

// Sequences that stop short: the bytes of a begun sequence that a byte which
// cannot go on breaks off are passed over; the byte itself is a key again.
// An ESC before a byte that begins no sequence is the ESC key at once.
TEST(PosixKeyboard, BrokenSequencesArePassedOverAndTheNextByteIsAKey) {
  TerminalKeys t = {"xterm",
                    {{"ESC [ 1 then Enter", "\x1b[1\r", "other Enter"},
                     {"ESC O then a byte above 127", "\x1bO\xe9", "other '\xe9'"},
                     {"ESC [ [ then Enter", "\x1b[[\r", "other Enter"},
                     {"ESC ESC [ A", "\x1b\x1b[A", "ESC Up"},
                     {"ESC x", "\x1bx", "ESC 'x'"}}};
  std::string expected;
  for (const SentKey& k : t.keys) expected += std::string(k.name) + ": " + k.decoded + "\n";
  EXPECT_EQ(decodedKeys(t), expected);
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
