// The screen model of the process tests and the terminfo look-up.
#include "common/testing/terminal_screen.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "common/plain_text.h"

namespace vel::testing {

namespace {
constexpr int kRows = 25, kColumns = 80;
}

TerminalScreen::TerminalScreen() : cells_(kRows, std::string(kColumns, ' ')) {}

void TerminalScreen::lineFeed() {
  if (row_ + 1 < kRows) {
    ++row_;
    return;
  }
  cells_.erase(cells_.begin());
  cells_.push_back(std::string(kColumns, ' '));
}

void TerminalScreen::escape(const std::string& seq) {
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
    row_ = std::clamp(n[0], 1, kRows) - 1;
    col_ = (n.size() > 1 ? std::clamp(n[1], 1, kColumns) : 1) - 1;
  } else if (final == 'J') {
    const int from = n[0] == 2 ? 0 : row_;
    if (n[0] != 2) cells_[row_].replace(col_, kColumns - col_, kColumns - col_, ' ');
    for (int r = n[0] == 2 ? from : from + 1; r < kRows; ++r) cells_[r] = std::string(kColumns, ' ');
  } else if (final == 'K') {
    cells_[row_].replace(col_, kColumns - col_, kColumns - col_, ' ');
  }
}

void TerminalScreen::feed(const std::string& bytes) {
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

std::string TerminalScreen::row(int r) const { return trimRight(cells_[r - 1]); }

std::string TerminalScreen::rows(int from, int to) const {
  std::string s;
  for (int r = from; r <= to; ++r) s += row(r) + (r < to ? "\n" : "");
  return s;
}

bool haveTerminalDescription(const std::string& term) {
  // setupterm makes the description it reads the current one: the test
  // process's own (normally none) is put back afterwards.
  TERMINAL* const before = cur_term;
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int err = 0;
  const bool found = ::setupterm(term.c_str(), null, &err) == OK;
  if (found) ::del_curterm(cur_term);
  ::set_curterm(before);
  if (null >= 0) ::close(null);
  return found;
}

}  // namespace vel::testing
