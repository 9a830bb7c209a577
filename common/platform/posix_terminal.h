// The local terminal over POSIX: buffered screen output on standard output
// with terminfo's sequences, keys and lines from standard input, and the
// terminal mode that is restored on every exit.
#ifndef VEL_COMMON_PLATFORM_POSIX_TERMINAL_H
#define VEL_COMMON_PLATFORM_POSIX_TERMINAL_H

#include <deque>
#include <string>
#include <vector>

#include "common/platform/console.h"
#include "common/platform/keyboard.h"

namespace vel {

class PosixConsole : public Console {
 public:
  explicit PosixConsole(int fd = 1);
  ~PosixConsole() override;
  void write(std::string_view text) override;
  void clearTerminal() override;
  void moveTo(int row, int column) override;
  void showCursor(bool visible) override;
  void flush() override;

 private:
  // The terminfo capability, or empty when there is none.
  std::string capability(const char* name);
  // A terminfo string into the buffer through tputs.
  void putTermString(const std::string& text);
  // Writes text to the screen whole, waiting while it cannot take more.
  void writeOut(std::string_view text);

  int fd_;
  bool terminal_;
  std::string buffer_;
};

class PosixKeyboard : public Keyboard {
 public:
  // The byte string of a key and the key it is.
  struct KeySequence {
    std::string bytes;
    KeyCode code;
  };

  PosixKeyboard(PosixConsole& echo, int fd = 0);
  ~PosixKeyboard() override;
  std::optional<Key> readKey() override;
  bool readLine(std::string* line) override;
  bool inputEnded() const override { return ended_; }
  bool hungUp() const override;

  // The descriptor to wait on, or -1 once the input has ended (so that a wait
  // never returns at once for a closed or empty pipe).
  int waitFd() const { return ended_ ? -1 : fd_; }
  // Bytes read from the input and not yet taken as keys.
  bool hasPending() const { return !pending_.empty(); }

 private:
  void enterKeyMode();
  // Reads what is waiting (up to waitMs for it) into pending_; false at end.
  bool fill(int waitMs);
  Key decode();
  // The key that the ESC at the start of pending_ begins: a whole key
  // sequence, or the ESC key.
  Key decodeEscape();

  // The keys of the terminal's description, read at the first key
  // sequence.
  std::vector<KeySequence> keys_;
  bool haveKeys_ = false;

  PosixConsole& echo_;
  int fd_;
  bool terminal_;
  bool keyMode_ = false;
  bool ended_ = false;
  std::string pending_;
  // The last line ended at a CR that was the last byte read so far: a LF
  // that comes next belongs to that line end.
  bool lfEndsLastLine_ = false;
};

// Puts the terminal back as the program found it; safe from a signal handler.
void restoreTerminal();

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_POSIX_TERMINAL_H
