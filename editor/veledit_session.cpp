// The pseudo-terminal session and screen model of VELEDIT's process tests.
#include "editor/veledit_session.h"

#include <termios.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "common/plain_text.h"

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
  return trimRight(cells_[r - 1]);
}

std::string Screen::rows(int from, int to) const {
  std::string s;
  for (int r = from; r <= to; ++r) s += row(r) + (r < to ? "\n" : "");
  return s;
}

EditorSession::EditorSession(const std::string& dir, const std::string& term,
                             std::vector<std::string> env)
    : child_([&] {
        env.push_back("TERM=" + term);
        ChildOptions options;
        options.argv = {VELEDIT_PATH};
        options.dir = dir;
        options.env = env;
        options.input = Stdio::kTerminal;
        options.output = Stdio::kTerminal;
        // As a terminal left by a shell: the echoed Enter also returns the
        // carriage.
        options.terminalOutputProcessing = true;
        return options;
      }()) {}

void EditorSession::showOnScreen() {
  const std::string& out = child_.output();
  screen.feed(out.substr(shown_));
  shown_ = out.size();
}

bool EditorSession::waitFor(const std::string& text) {
  const bool found = child_.waitFor(text, 5000);
  showOnScreen();
  return found;
}

bool EditorSession::waitForMode(bool lineMode) {
  for (int i = 0; i < 500; ++i) {
    struct termios t;
    if (::tcgetattr(child_.terminal()->slave(), &t) == 0 &&
        ((t.c_lflag & ICANON) != 0) == lineMode)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void EditorSession::typeLine(const std::string& text) {
  if (waitForMode(true)) child_.type(text + "\r");
}

void EditorSession::typeKeys(const std::string& keys) {
  if (waitForMode(false)) child_.type(keys);
}

bool EditorSession::openNode(const std::string& node) {
  if (!waitFor("to end maintenance: ")) return false;
  typeLine(node);
  return waitFor("Enter Selection: ");
}

int EditorSession::finish() {
  const bool ended = child_.waitExit(10000);
  showOnScreen();
  if (!ended) return -1;
  return child_.termSignal() ? 128 + child_.termSignal() : child_.exitStatus();
}

bool EditorSession::terminalRestored() {
  struct termios t;
  if (::tcgetattr(child_.terminal()->slave(), &t) != 0) return false;
  return (t.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO) && (t.c_iflag & ICRNL) != 0;
}

}  // namespace vel::testing
