// Local terminal: screen output through terminfo, key decoding, line input,
// and the terminal mode restored at exit and on SIGINT, SIGTERM and SIGHUP.
#include "common/platform/posix_terminal.h"

#include <curses.h>
#include <poll.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "common/platform/posix_hang_up.h"

namespace vel {
namespace {

struct termios gSaved;
volatile sig_atomic_t gHaveSaved = 0;
int gKeyFd = 0;

// Where tputs puts its bytes: the buffer of the console that is writing.
std::string* gTputsTarget = nullptr;

int appendTputsByte(int c) {
  if (gTputsTarget != nullptr) gTputsTarget->push_back(static_cast<char>(c));
  return c;
}

void onSignal(int sig) {
  restoreTerminal();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void installRestore() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restoreTerminal);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    // A program that takes SIGHUP as its caller's hang-up ends through its
    // own carrier check, which restores the terminal on the way out.
    if (sig == SIGHUP && hangUpSignalCaught()) continue;
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
  }
}

bool termInfoReady(int fd) {
  static int state = 0;  // 0 not tried, 1 ok, 2 failed
  if (state == 0) {
    int err = 0;
    state = ::setupterm(nullptr, fd, &err) == OK ? 1 : 2;
  }
  return state == 1;
}

std::string termString(const char* cap) {
  char* s = ::tigetstr(const_cast<char*>(cap));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

using KeySequence = PosixKeyboard::KeySequence;

// The keys of the terminal's description: F1, Up and Down by their own
// names, every other key it lists (function, cursor, editing and keypad
// keys) as a key that a program passes over. The cursor keys also in the
// other cursor-key mode (ESC [ x for ESC O x and back), and F1, Up and Down
// in their common forms where the description has not given those bytes to
// another key.
std::vector<KeySequence> keySequences(int fd) {
  std::vector<KeySequence> seqs;
  auto known = [&](const std::string& bytes) {
    for (const KeySequence& k : seqs)
      if (k.bytes == bytes) return true;
    return false;
  };
  auto add = [&](const std::string& bytes, KeyCode code) {
    if (bytes.size() >= 2 && bytes[0] == '\x1b' && !known(bytes)) seqs.push_back({bytes, code});
  };
  const std::pair<const char*, KeyCode> named[] = {
      {"kf1", KeyCode::kF1}, {"kcuu1", KeyCode::kUp}, {"kcud1", KeyCode::kDown}};
  const char* const cursorKeys[] = {"kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend"};
  if (termInfoReady(fd)) {
    for (const auto& [name, code] : named) add(termString(name), code);
    for (size_t i = 0; strnames[i] != nullptr; ++i)
      if (strnames[i][0] == 'k') add(termString(strnames[i]), KeyCode::kOther);
    for (const char* name : cursorKeys) {
      std::string bytes = termString(name);
      if (bytes.size() != 3 || (bytes[1] != '[' && bytes[1] != 'O')) continue;
      const KeyCode code = name == cursorKeys[0]   ? KeyCode::kUp
                           : name == cursorKeys[1] ? KeyCode::kDown
                                                   : KeyCode::kOther;
      bytes[1] = bytes[1] == '[' ? 'O' : '[';
      add(bytes, code);
    }
  }
  add("\x1bOP", KeyCode::kF1);
  add("\x1b[11~", KeyCode::kF1);
  add("\x1b[A", KeyCode::kUp);
  add("\x1bOA", KeyCode::kUp);
  add("\x1b[B", KeyCode::kDown);
  add("\x1bOB", KeyCode::kDown);
  return seqs;
}

// How the bytes after an ESC stand as a key sequence.
enum class Sequence {
  kNone,        // the next byte begins none: the ESC is a key of its own
  kIncomplete,  // a sequence that more bytes may complete
  kComplete,    // a whole sequence of `length` bytes
  kBroken,      // `length` bytes began a sequence that the next byte cannot go on
};

bool isFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7e; }
bool isParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3f; }
bool isIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2f; }

// The extent of the key sequence that bytes (beginning with ESC) begin with,
// by the forms terminals send their keys in: ESC [ with parameter and
// intermediate bytes up to a final byte (ESC [ A, ESC [ 15 ~, ESC [ 1 ; 5 A),
// the Linux console's function keys ESC [ [ A to ESC [ [ E, ESC O with
// parameter bytes up to a final byte (ESC O P, ESC O 2 P), and rxvt's
// shifted editing keys, which end in $ (ESC [ 2 $).
Sequence sequenceExtent(std::string_view bytes, size_t* length) {
  if (bytes.size() < 2) return Sequence::kIncomplete;
  const char introducer = bytes[1];
  if (introducer != '[' && introducer != 'O') return Sequence::kNone;
  const bool csi = introducer == '[';
  if (csi && bytes.size() >= 3 && bytes[2] == '[') {
    if (bytes.size() < 4) return Sequence::kIncomplete;
    *length = isFinalByte(static_cast<unsigned char>(bytes[3])) ? 4 : 3;
    return *length == 4 ? Sequence::kComplete : Sequence::kBroken;
  }
  for (size_t i = 2; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (isFinalByte(c) || (csi && c == '$')) {
      *length = i + 1;
      return Sequence::kComplete;
    }
    if (isParameterByte(c) || (csi && isIntermediateByte(c))) continue;
    *length = i;
    return Sequence::kBroken;
  }
  return Sequence::kIncomplete;
}

}  // namespace

void restoreTerminal() {
  if (gHaveSaved) ::tcsetattr(gKeyFd, TCSANOW, &gSaved);
}

PosixConsole::PosixConsole(int fd) : fd_(fd), terminal_(::isatty(fd) == 1) {}

PosixConsole::~PosixConsole() { flush(); }

void PosixConsole::write(std::string_view text) {
  constexpr size_t kFlushAt = 64 * 1024;
  if (text.size() >= kFlushAt) {
    // A long text goes out as it is, after what is buffered, not copied.
    flush();
    writeOut(text);
    return;
  }
  buffer_.append(text);
  if (buffer_.size() >= kFlushAt) flush();
}

std::string PosixConsole::capability(const char* name) {
  if (!terminal_ || !termInfoReady(fd_)) return {};
  return termString(name);
}

void PosixConsole::putTermString(const std::string& text) {
  // tputs takes the padding marks ("$<50>") out, or turns them into the
  // delay the terminal needs; they never reach the screen as text.
  if (text.empty()) return;
  gTputsTarget = &buffer_;
  ::tputs(text.c_str(), 1, appendTputsByte);
  gTputsTarget = nullptr;
}

void PosixConsole::clearTerminal() {
  if (!terminal_) return;
  putTermString(capability("clear"));
}

void PosixConsole::moveTo(int row, int column) {
  std::string cup = capability("cup");
  if (cup.empty()) return;
  const char* at = ::tparm(const_cast<char*>(cup.c_str()), row - 1, column - 1, 0, 0, 0, 0, 0, 0, 0);
  if (at != nullptr) putTermString(at);
}

void PosixConsole::showCursor(bool visible) { putTermString(capability(visible ? "cnorm" : "civis")); }

void PosixConsole::flush() {
  writeOut(buffer_);
  buffer_.clear();
}

void PosixConsole::writeOut(std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t w = ::write(fd_, text.data() + done, text.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        struct pollfd p = {fd_, POLLOUT, 0};
        ::poll(&p, 1, 1000);
        continue;
      }
      break;  // a screen that is gone takes no more output
    }
    done += static_cast<size_t>(w);
  }
}

PosixKeyboard::PosixKeyboard(PosixConsole& echo, int fd)
    : echo_(echo), fd_(fd), terminal_(::isatty(fd) == 1) {}

PosixKeyboard::~PosixKeyboard() {
  if (keyMode_) restoreTerminal();
}

void PosixKeyboard::enterKeyMode() {
  if (keyMode_ || !terminal_) return;
  keyMode_ = true;
  struct termios t;
  if (::tcgetattr(fd_, &t) != 0) return;
  if (!gHaveSaved) {
    gSaved = t;
    gKeyFd = fd_;
    gHaveSaved = 1;
    installRestore();
  }
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::tcsetattr(fd_, TCSANOW, &t);
}

bool PosixKeyboard::fill(int waitMs) {
  if (ended_) return false;
  struct pollfd p = {fd_, POLLIN, 0};
  int r = ::poll(&p, 1, waitMs);
  if (r <= 0) return true;
  if (p.revents & POLLNVAL) {
    ended_ = true;
    return false;
  }
  char buf[256];
  ssize_t n = ::read(fd_, buf, sizeof buf);
  if (n > 0) {
    pending_.append(buf, static_cast<size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  // In single-key mode (VMIN 0) a terminal reads as empty when nothing has
  // been typed; only with a hang-up beside it has its input ended. An ended
  // input is never waited on again, so that no wait returns at once for it.
  const bool hungUp = (p.revents & (POLLHUP | POLLERR)) != 0;
  if (n == 0 && terminal_ && keyMode_ && !hungUp) return true;
  ended_ = true;
  return false;
}

Key PosixKeyboard::decodeEscape() {
  if (!haveKeys_) {
    keys_ = keySequences(fd_);
    haveKeys_ = true;
  }
  const std::vector<KeySequence>& seqs = keys_;
  // The longest key of the description that the bytes begin with.
  auto described = [&]() -> const KeySequence* {
    const KeySequence* best = nullptr;
    for (const KeySequence& k : seqs)
      if (pending_.starts_with(k.bytes) && (!best || k.bytes.size() > best->bytes.size()))
        best = &k;
    return best;
  };
  auto describedLonger = [&] {
    for (const KeySequence& k : seqs)
      if (k.bytes.size() > pending_.size() && k.bytes.starts_with(pending_)) return true;
    return false;
  };
  // Read on while the sequence can go on: up to about 100 ms for each next
  // byte. A lone ESC is the ESC key after that wait, or at once when the
  // next byte begins no sequence.
  size_t length = 0;
  Sequence state = sequenceExtent(pending_, &length);
  while (state == Sequence::kIncomplete || (describedLonger() && !described())) {
    const size_t before = pending_.size();
    fill(100);
    if (pending_.size() == before) break;
    state = sequenceExtent(pending_, &length);
  }
  // A whole sequence is one key, whatever the terminal: the key the
  // description names for exactly those bytes, or else one that is passed
  // over entire, so that no byte of it is taken as a typed character.
  if (state == Sequence::kComplete) {
    for (const KeySequence& k : seqs) {
      if (k.bytes.size() == length && pending_.starts_with(k.bytes)) {
        pending_.erase(0, length);
        return Key{k.code, 0};
      }
    }
  }
  // Bytes of another form that the description names as a key.
  const KeySequence* k = described();
  if (k && (state != Sequence::kComplete || k->bytes.size() > length)) {
    pending_.erase(0, k->bytes.size());
    return Key{k->code, 0};
  }
  switch (state) {
    case Sequence::kComplete:
    case Sequence::kBroken:
      pending_.erase(0, length);
      return Key{KeyCode::kOther, 0};
    case Sequence::kIncomplete:
      // The rest of a begun sequence did not come: the bytes that did are
      // passed over, taken neither as the ESC key (which leaves a form
      // without saving) nor as typed characters.
      if (pending_.size() >= 2) {
        pending_.clear();
        return Key{KeyCode::kOther, 0};
      }
      break;
    case Sequence::kNone:
      break;
  }
  pending_.erase(0, 1);
  return Key{KeyCode::kEscape, 27};
}

Key PosixKeyboard::decode() {
  unsigned char c = static_cast<unsigned char>(pending_[0]);
  if (c == 0x1b) return decodeEscape();
  pending_.erase(0, 1);
  if (c == '\r' || c == '\n') {
    // A CR LF pair from a pipe is one Enter.
    if (c == '\r' && !pending_.empty() && pending_[0] == '\n') pending_.erase(0, 1);
    return Key{KeyCode::kEnter, 13};
  }
  if (c == 8 || c == 127) return Key{KeyCode::kBackspace, 8};
  return Key{KeyCode::kChar, static_cast<char>(c)};
}

std::optional<Key> PosixKeyboard::readKey() {
  echo_.flush();
  enterKeyMode();
  if (pending_.empty()) fill(0);
  if (pending_.empty()) return std::nullopt;
  return decode();
}

bool PosixKeyboard::hungUp() const { return hangUpSignalled(); }

bool PosixKeyboard::readLine(std::string* line) {
  echo_.flush();
  line->clear();
  struct termios keyTerm;
  const bool switchBack = keyMode_ && terminal_ && gHaveSaved && ::tcgetattr(fd_, &keyTerm) == 0;
  if (switchBack) ::tcsetattr(fd_, TCSANOW, const_cast<const struct termios*>(&gSaved));
  bool got = false;
  for (;;) {
    // A CR LF split between two reads (lines piped from a file made on DOS)
    // is one line end, not a line end and an empty line.
    if (lfEndsLastLine_ && !pending_.empty()) {
      if (pending_[0] == '\n') pending_.erase(0, 1);
      lfEndsLastLine_ = false;
      continue;
    }
    size_t nl = pending_.find_first_of("\r\n");
    if (nl != std::string::npos) {
      *line += pending_.substr(0, nl);
      bool crlf = pending_[nl] == '\r' && nl + 1 < pending_.size() && pending_[nl + 1] == '\n';
      lfEndsLastLine_ = pending_[nl] == '\r' && nl + 1 == pending_.size();
      pending_.erase(0, nl + (crlf ? 2 : 1));
      got = true;
      break;
    }
    *line += pending_;
    pending_.clear();
    if (!fill(-1)) {
      got = !line->empty();
      break;
    }
  }
  if (switchBack) ::tcsetattr(fd_, TCSANOW, &keyTerm);
  // A terminal echoes what is typed; input from a pipe is echoed here so that
  // the screen reads the same.
  if (got && !terminal_) {
    echo_.write(*line);
    echo_.write("\r\n");
    echo_.flush();
  }
  return got;
}

}  // namespace vel
