// Running the built programs in tests: a child process in a directory, with
// its standard input and output on chosen descriptors, pseudo-terminals to
// play the local terminal or the caller's modem, and waits with time limits.
#ifndef VEL_MENU_PROCESS_HARNESS_H
#define VEL_MENU_PROCESS_HARNESS_H

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace vel::testing {

// A pseudo-terminal pair; the test holds the master. Output processing is
// off, so that the bytes a program writes arrive as written.
struct Pty {
  Pty();
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  // Reads from the master into output until it holds text (true), or until
  // timeoutMs have passed or the other side is gone (false).
  bool readUntil(const std::string& text, int timeoutMs = 10000);
  void write(const std::string& bytes);
  // Closes the master: the program's side sees a hang-up.
  void hangUp();
  int master = -1;
  int slave = -1;
  std::string slaveName;
  std::string output;
};

struct ChildSpec {
  std::string dir;                // the working directory
  std::vector<std::string> argv;  // argv[0] is looked up on PATH
  std::vector<std::string> env;   // "NAME=value" added to the test's own
  int in = -1;                    // standard input; -1 is /dev/null
  int out = -1;                   // standard output and error; -1 is /dev/null
  bool terminalSession = false;   // in becomes the controlling terminal
};

pid_t startChild(const ChildSpec& child);

// Waits for the child to end; false (and the child killed) after timeoutMs.
// usage receives its processor time.
bool waitChild(pid_t pid, int timeoutMs, struct rusage* usage = nullptr);

// Processor time of a running process in seconds (user and system), from
// /proc/<pid>/stat; -1 when it cannot be read.
double processorSeconds(pid_t pid);

// faketime's wrapper around a command: the whole process starts at moment
// ("YYYY-MM-DD hh:mm:ss") and its clock runs on from there.
std::vector<std::string> atMoment(const std::string& moment, std::vector<std::string> command);

// Polls until the file holds text; false after timeoutMs.
bool fileHolds(const std::string& path, const std::string& text, int timeoutMs = 10000);

std::string readFile(const std::string& path);

// The lines of text split at CR LF.
std::vector<std::string> linesOf(const std::string& text);

}  // namespace vel::testing

#endif  // VEL_MENU_PROCESS_HARNESS_H
