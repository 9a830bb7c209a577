// The pseudo-terminal session and screen model of VELEDIT's process tests.
#include "editor/veledit_session.h"

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace vel::testing {

namespace {
constexpr int kRows = 25, kColumns = 80;
}

Screen::Screen() : cells_(kRows, std::string(kColumns, ' ')) {}

void Screen::lineFeed() {
  if (row_ + 1 < kRows) {
    ++row_;
    return;
  }
  cells_.erase(cells_.begin());
  cells_.push_back(std::string(kColumns, ' '));
}

void Screen::escape(const std::string& seq) {
  // seq is what follows ESC: "[5;32H", "[2J", "[?25h", "OP" ...
  if (seq.size() < 2 || seq[0] != '[') return;
  const char final = seq.back();
  std::string params = seq.substr(1, seq.size() - 2);
  if (!params.empty() && params[0] == '?') return;  // modes: the cursor's looks
  std::vector<int> n;
  size_t at = 0;
  while (at <= params.size()) {
    size_t semi = params.find(';', at);
    if (semi == std::string::npos) semi = params.size();
    n.push_back(semi > at ? std::atoi(params.substr(at, semi - at).c_str()) : 0);
    at = semi + 1;
  }
  if (final == 'H') {
    row_ = std::max(1, n[0]) - 1;
    col_ = (n.size() > 1 ? std::max(1, n[1]) : 1) - 1;
  } else if (final == 'J') {
    const int from = n[0] == 2 ? 0 : row_;
    if (n[0] != 2) cells_[row_].replace(col_, kColumns - col_, kColumns - col_, ' ');
    for (int r = n[0] == 2 ? from : from + 1; r < kRows; ++r) cells_[r] = std::string(kColumns, ' ');
  } else if (final == 'K') {
    cells_[row_].replace(col_, kColumns - col_, kColumns - col_, ' ');
  }
}

void Screen::feed(const std::string& bytes) {
  for (char c : bytes) {
    if (!pendingEscape_.empty() || c == '\x1b') {
      pendingEscape_ += c;
      const std::string seq = pendingEscape_.substr(1);
      const bool csi = !seq.empty() && seq[0] == '[';
      const bool done = seq.empty() ? false
                        : csi       ? seq.size() > 1 && seq.back() >= 0x40 && seq.back() <= 0x7e
                                    : seq.size() >= (seq[0] == 'O' ? 2u : 1u);
      if (done) {
        escape(seq);
        pendingEscape_.clear();
      }
      continue;
    }
    if (c == '\r') col_ = 0;
    else if (c == '\n' || c == '\f') lineFeed();
    else if (c == '\b') col_ = std::max(0, col_ - 1);
    else if (static_cast<unsigned char>(c) >= 32 && col_ < kColumns) cells_[row_][col_++] = c;
  }
}

std::string Screen::row(int r) const {
  std::string s = cells_[r - 1];
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

std::string Screen::rows(int from, int to) const {
  std::string s;
  for (int r = from; r <= to; ++r) s += row(r) + (r < to ? "\n" : "");
  return s;
}

EditorSession::EditorSession(const std::string& dir, const std::string& term,
                             std::vector<std::string> env) {
  // Output as a terminal left by a shell treats it: a line feed echoed for
  // Enter also returns the carriage.
  struct termios t;
  ::tcgetattr(pty_.slave, &t);
  t.c_oflag |= OPOST | ONLCR;
  ::tcsetattr(pty_.slave, TCSANOW, &t);
  env.push_back("TERM=" + term);
  ChildSpec child;
  child.dir = dir;
  child.argv = {VELEDIT_PATH};
  child.env = env;
  child.in = pty_.slave;
  child.out = pty_.slave;
  child.terminalSession = true;
  pid = startChild(child);
}

EditorSession::~EditorSession() {
  if (!finished_) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status_, 0);
  }
}

bool EditorSession::waitFor(const std::string& text) {
  // In short slices, so that a program that has died is noticed at once.
  bool found = false;
  for (int i = 0; i < 50 && !found; ++i) {
    found = pty_.readUntil(text, 100);
    if (!found && !finished_ && ::waitpid(pid, &status_, WNOHANG) == pid) finished_ = true;
    if (finished_ && !found) found = pty_.readUntil(text, 50);
    if (finished_) break;
  }
  transcript += pty_.output;
  screen.feed(pty_.output);
  pty_.output.clear();
  return found;
}

bool EditorSession::waitForMode(bool lineMode) {
  for (int i = 0; i < 500; ++i) {
    struct termios t;
    if (::tcgetattr(pty_.slave, &t) == 0 && ((t.c_lflag & ICANON) != 0) == lineMode) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void EditorSession::typeLine(const std::string& text) {
  if (waitForMode(true)) pty_.write(text + "\r");
}

void EditorSession::typeKeys(const std::string& keys) {
  if (waitForMode(false)) pty_.write(keys);
}

bool EditorSession::openNode(const std::string& node) {
  if (!waitFor("to end maintenance: ")) return false;
  typeLine(node);
  return waitFor("Enter Selection: ");
}

int EditorSession::finish() {
  // Reads on while the program ends, so that it never waits for room on the
  // terminal; a program that does not end within ten seconds is killed.
  for (int i = 0; i < 1000 && !finished_; ++i) {
    if (::waitpid(pid, &status_, WNOHANG) == pid) finished_ = true;
    pty_.readUntil(std::string(1, '\0'), 10);
    transcript += pty_.output;
    screen.feed(pty_.output);
    pty_.output.clear();
  }
  if (!finished_) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status_, 0);
    finished_ = true;
    return -1;
  }
  pty_.readUntil(std::string(1, '\0'), 10);
  transcript += pty_.output;
  screen.feed(pty_.output);
  pty_.output.clear();
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
}

bool EditorSession::terminalRestored() const {
  struct termios t;
  if (::tcgetattr(pty_.slave, &t) != 0) return false;
  return (t.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO) && (t.c_iflag & ICRNL) != 0;
}

}  // namespace vel::testing
