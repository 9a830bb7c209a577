// The telnet protocol of one caller: offers, answers, escaping, line ends.
#include "tools/bbshost/telnet_session.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

constexpr char IAC = '\xff', WILL = '\xfb', WONT = '\xfc', DO = '\xfd', DONT = '\xfe', SB = '\xfa',
               SE = '\xf0';
constexpr char COMPRESS2 = 86, NAWS = 31;

std::string bytes(std::initializer_list<char> b) { return std::string(b); }

TEST(TelnetSession, OffersEchoAndSuppressGoAhead) {
  TelnetSession t;
  EXPECT_EQ(t.takeOutput(), bytes({IAC, WILL, 1, IAC, WILL, 3}));
  EXPECT_EQ(t.takeOutput(), "");
}

TEST(TelnetSession, AnswersTheClientsNegotiation) {
  struct Row {
    const char* name;
    std::string from;
    std::string answer;
  } rows[] = {
      {"agrees to our echo and suppress-go-ahead", bytes({IAC, DO, 1, IAC, DO, 3}), ""},
      {"offers suppress-go-ahead itself", bytes({IAC, WILL, 3}), bytes({IAC, DO, 3})},
      {"offers its window size", bytes({IAC, WILL, 31}), bytes({IAC, DONT, 31})},
      {"offers its terminal type", bytes({IAC, WILL, 24}), bytes({IAC, DONT, 24})},
      {"asks for line mode", bytes({IAC, DO, 34}), bytes({IAC, WONT, 34})},
      {"offers to echo itself", bytes({IAC, WILL, 1}), bytes({IAC, DONT, 1})},
      {"asks for binary", bytes({IAC, DO, 0}), bytes({IAC, WONT, 0})},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TelnetSession t;
    t.takeOutput();
    std::string data;
    t.receive(r.from, &data);
    EXPECT_EQ(t.takeOutput(), r.answer);
    EXPECT_EQ(data, "");
  }
}

TEST(TelnetSession, DataAndLineEnds) {
  struct Row {
    const char* name;
    std::vector<std::string> chunks;
    std::string data;
  } rows[] = {
      {"CR LF is one CR", {"E\r\n"}, "E\r"},
      {"CR NUL is one CR", {bytes({'1', '\r', '\0', '2', '\r', '\0'})}, "1\r2\r"},
      {"a pair split between reads", {"JANE\r", "\nDOE\r", bytes({'\0'})}, "JANE\rDOE\r"},
      {"a lone LF stays", {"A\nB"}, "A\nB"},
      {"CR CR LF", {"\r\r\n"}, "\r\r"},
      {"a doubled IAC is one 0xFF byte", {bytes({'A', IAC, IAC, 'B'})}, bytes({'A', IAC, 'B'})},
      {"commands between data bytes vanish", {bytes({'A', IAC, DO, 3, 'B'})}, "AB"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TelnetSession t;
    std::string data;
    for (const std::string& c : r.chunks) t.receive(c, &data);
    EXPECT_EQ(data, r.data);
  }
}

// The host speaks no option with a subnegotiation: each one is dropped
// whole, whatever its length and however it is split between reads, and no
// byte of it becomes data; a compressed stream after COMPRESS2 is read as
// plain bytes, never inflated.
TEST(TelnetSession, SubnegotiationsAreDroppedWhole) {
  const std::string deflated = "\x78\x9c\x4b\x4c\x04\x00";  // "aa" under zlib
  struct Row {
    const char* name;
    std::vector<std::string> chunks;
    std::string data;
  } rows[] = {
      {"window size", {bytes({'A', IAC, SB, NAWS, 0, 80, 0, 24, IAC, SE, 'B'})}, "AB"},
      {"split at every byte", {"A", bytes({IAC}), bytes({SB}), bytes({NAWS}), "xy", bytes({IAC}), bytes({SE}), "B"},
       "AB"},
      {"an escaped IAC inside", {bytes({IAC, SB, NAWS, IAC, IAC, 'q', IAC, SE, 'C'})}, "C"},
      {"sixty thousand bytes long", {bytes({IAC, SB, 24}) + std::string(60000, 'z') + bytes({IAC, SE}) + "D"},
       "D"},
      {"compression never offered", {bytes({IAC, SB, COMPRESS2, IAC, SE}) + deflated}, deflated},
      {"ended by another command", {bytes({IAC, SB, NAWS, 'k', IAC, DO, 3, 'E'})}, "E"},
      {"never ended: nothing after it is data", {bytes({IAC, SB, NAWS}), std::string(100000, 'w')}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TelnetSession t;
    t.takeOutput();
    std::string data;
    for (const std::string& c : r.chunks) t.receive(c, &data);
    EXPECT_EQ(data, r.data);
    EXPECT_FALSE(t.failed());
  }
}

TEST(TelnetSession, SendsDataWithIacDoubled) {
  TelnetSession t;
  t.takeOutput();
  t.send(bytes({'x', IAC, '\r', '\n'}));
  EXPECT_EQ(t.takeOutput(), bytes({'x', IAC, IAC, '\r', '\n'}));
}

}  // namespace
}  // namespace vel
