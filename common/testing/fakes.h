// Test doubles of the platform: a settable clock, a recording console, a
// scripted keyboard and serial line, a wait that moves the clock on and a
// scratch directory. The file systems that fail on purpose are in
// fault_file_system.h.
#ifndef VEL_COMMON_TESTING_FAKES_H
#define VEL_COMMON_TESTING_FAKES_H

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/platform.h"

namespace vel::testing {

// Thrown when a scripted input has run out and the program keeps waiting, so
// that a polling loop can never hang a test.
struct ScriptExhausted {};

// A clock at a set date and time that moves on only when slept on (or by
// advanceOnRead seconds at every timeText()).
class FakeClock : public Clock {
 public:
  FakeClock(std::string date = "01-15-1990", std::string time = "21:00:00");
  std::string dateText() override;
  std::string timeText() override;
  void sleepMs(int ms) override;

  void set(const std::string& date, const std::string& time);
  void advanceSeconds(long s);
  long long totalSleptMs() const { return sleptMs_; }
  int advanceOnRead = 0;

 private:
  long long secondsSinceEpoch_;  // seconds since 01-01-1900 00:00:00
  long long subMs_ = 0;
  long long sleptMs_ = 0;
};

// Records everything written. clearTerminal, moveTo and showCursor are
// recorded as ANSI-like marks: "\x1b[2J", "\x1b[<row>;<col>H", "\x1b[?25h".
class FakeConsole : public Console {
 public:
  void write(std::string_view text) override { output.append(text); }
  void clearTerminal() override { output += "\x1b[2J"; }
  void moveTo(int row, int column) override;
  void showCursor(bool visible) override { output += visible ? "\x1b[?25h" : "\x1b[?25l"; }
  void flush() override {}
  std::string output;
};

// Records the lines written to standard error.
class FakeErrorOutput : public ErrorOutput {
 public:
  void writeLine(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// A scripted keyboard. Characters of the script are keys: "\r" Enter, "\b"
// Backspace, "\x1b" ESC; f1(), up() and down() add those keys. readLine takes
// the script up to the next "\r" or "\n". After the script has run out,
// readLine reports the end of input and readKey throws ScriptExhausted once
// it has been asked `patience` more times.
class FakeKeyboard : public Keyboard {
 public:
  FakeKeyboard() = default;
  explicit FakeKeyboard(const std::string& script) { type(script); }
  FakeKeyboard& type(const std::string& text);
  FakeKeyboard& f1();
  FakeKeyboard& up();
  FakeKeyboard& down();
  FakeKeyboard& other();
  std::optional<Key> readKey() override;
  bool readLine(std::string* line) override;
  bool empty() const { return keys_.empty(); }
  bool hungUp() const override { return terminalHungUp; }
  bool inputEnded() const override { return ended; }

  long patience = 100000;
  bool terminalHungUp = false;  // the local terminal's hang-up (SIGHUP)
  bool ended = false;           // the input has ended

 private:
  std::deque<Key> keys_;
  long idle_ = 0;
};

// A scripted serial line: `incoming` is what the caller types, `sent` what
// the program wrote. The carrier can be dropped by a test, or at once after
// the incoming script is used up (dropCarrierWhenDone). open fails with
// openResult when that is set, and as the real line does for a port text
// that is not of the form "COMn:speed,parity,data,stop".
class FakeSerialLine : public SerialLine {
 public:
  Status open(std::string_view portSpec) override;
  bool isOpen() const override { return open_; }
  bool byteWaiting() override;
  int readByte() override;
  Status writeSome(std::string_view bytes, size_t* written) override;
  uint8_t readModemStatus() override;
  uint8_t readModemControl() override { return modemControl; }
  void writeModemControl(uint8_t value) override;
  void close() override { open_ = false; }

  std::string incoming;
  std::string sent;
  std::string openedSpec;
  bool carrier = true;
  bool dropCarrierWhenDone = false;
  Status openResult;
  uint8_t modemControl = 0;
  std::vector<uint8_t> modemControlWrites;
  int modemStatusReads = 0;
  long patience = 100000;
  // Bytes the caller's side still takes; -1 without end. A caller who stops
  // reading is one with no room left.
  long room = -1;

 private:
  bool open_ = false;
  long idle_ = 0;
};

// Moves the fake clock on by each wait's timeout (a wait without a limit
// leaves it), and records the timeouts in the order asked.
class FakeWaiter : public InputWaiter {
 public:
  explicit FakeWaiter(FakeClock& clock) : clock_(clock) {}
  void waitForInput(int timeoutMs) override { sleep(timeoutMs); }
  void waitForLineRoom(int timeoutMs) override { sleep(timeoutMs); }
  std::vector<int> timeouts;
  // Runs after each wait: what happens while the program sleeps (a hang-up).
  std::function<void()> duringWait;

 private:
  void sleep(int timeoutMs) {
    timeouts.push_back(timeoutMs);
    if (timeoutMs > 0) clock_.sleepMs(timeoutMs);
    if (duringWait) duringWait();
  }
  FakeClock& clock_;
};

// The caller's line descriptor a host runner would hand down; 0 (none)
// unless a test sets it.
class FakeInheritedLine : public InheritedLine {
 public:
  int descriptor() override { return fd; }
  bool isSocket() override { return socket; }
  int fd = 0;
  bool socket = false;
};

// Everything under dir by relative name ("NAME", "SUB/NAME"): a file's
// bytes, or "<dir>" for a directory.
std::map<std::string, std::string> filesUnder(const std::string& dir);

// A scratch directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Everything under the directory (see filesUnder).
  std::map<std::string, std::string> files() const { return filesUnder(path_); }

 private:
  std::string path_;
};

// The whole fake platform over a scratch directory's real files.
struct FakePlatform {
  FakePlatform();
  TempDir dir;
  FakeClock clock;
  FakeConsole console;
  FakeKeyboard keyboard;
  FakeSerialLine line;
  std::unique_ptr<FileSystem> files;
  FakeWaiter waiter{clock};
  FakeInheritedLine inheritedLine;
  FakeErrorOutput errors;
  Platform platform();
};

}  // namespace vel::testing

#endif  // VEL_COMMON_TESTING_FAKES_H
