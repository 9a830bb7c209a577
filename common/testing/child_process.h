// Whole programs run as child processes by tests and benchmarks: standard
// input and output on pipes, on a pseudo-terminal or on files, the caller's
// serial line as a second pseudo-terminal, the clock set with faketime, and
// every wait bounded by a time limit. Also the pseudo-terminal pair itself,
// and a forked copy of the test for runs that are killed on purpose.
#ifndef VEL_COMMON_TESTING_CHILD_PROCESS_H
#define VEL_COMMON_TESTING_CHILD_PROCESS_H

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vel::testing {

// The time limit of every wait unless a test gives its own.
inline constexpr int kWaitMs = 10000;

// Bytes read from one descriptor of the test: everything read so far is kept
// in output(); waitFor searches it in order, so that the same prompt shown
// twice is waited for twice.
class OutputReader {
 public:
  explicit OutputReader(int fd = -1) : fd_(fd) {}
  // Reads until text appears after the end of the text the last successful
  // waitFor found (anywhere, the first time or after clearOutput). True when
  // it has; false after timeoutMs, or at the end of the output.
  bool waitFor(std::string_view text, int timeoutMs = kWaitMs);
  // Reads whatever arrives during ms (the rest of a screen, or keeping a
  // writer from blocking on a full terminal).
  void drain(int ms);
  // Reads what is waiting without waiting; false once the output has ended.
  bool readWaiting();
  const std::string& output() const { return output_; }
  // Forgets what was read so far; later waits search only what comes next.
  void clearOutput();
  int fd() const { return fd_; }
  void setFd(int fd) { fd_ = fd; }

 private:
  // One read of at most one poll of timeoutMs; false at the end.
  bool readOnce(int timeoutMs);
  int fd_;
  std::string output_;
  size_t seen_ = 0;
};

// A pseudo-terminal pair (80 x 25); the test holds the master and reads what
// the program writes on the slave. Output processing is off unless asked for,
// so that bytes arrive as written; with it on, the terminal turns each LF into
// CR LF as a login terminal does. Echo and line mode are the terminal's
// defaults until the program changes them.
class Pty {
 public:
  explicit Pty(bool outputProcessing = false);
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // See OutputReader: in-order waits on what the program wrote.
  bool waitFor(std::string_view text, int timeoutMs = kWaitMs) { return reader_.waitFor(text, timeoutMs); }
  void drain(int ms) { reader_.drain(ms); }
  const std::string& output() const { return reader_.output(); }
  void clearOutput() { reader_.clearOutput(); }
  // Types bytes as the keyboard or the caller's modem sends them.
  void type(std::string_view bytes);
  // Closes the master: the program's side sees a hang-up (carrier loss).
  void hangUp();
  // Closes the test's copy of the slave, so that only the program holds it.
  void closeSlave();

  int master() const { return reader_.fd(); }
  int slave() const { return slave_; }
  // The slave's device name, for VEL_COMn or for opening it by name.
  const std::string& slaveName() const { return slaveName_; }
  OutputReader& reader() { return reader_; }

 private:
  OutputReader reader_;
  int slave_ = -1;
  std::string slaveName_;
};

// Where a child's standard input or output goes.
enum class Stdio {
  kNull,      // /dev/null
  kPipe,      // a pipe the test writes (input) or reads (output)
  kTerminal,  // the slave of a pseudo-terminal the test holds (see Pty)
};

struct ChildOptions {
  // argv[0] is a path, or a name looked up on PATH.
  std::vector<std::string> argv = {};
  // The working directory; empty: the test's own.
  std::string dir = {};
  // "NAME=value", set over the test's own environment, in order; a NAME
  // alone removes it. TERM is xterm unless given here; ASAN_OPTIONS always
  // gets verify_asan_link_order=0 added, so that a sanitizer build runs with
  // faketime's library preloaded before it.
  std::vector<std::string> env = {};
  Stdio input = Stdio::kPipe;
  // Standard output and standard error together.
  Stdio output = Stdio::kPipe;
  // When set: standard output and standard error go to this file (created or
  // emptied), whatever output says.
  std::string outputFile = {};
  // False: standard error goes to /dev/null instead.
  bool errorsToOutput = true;
  // When set: standard error goes to this file (created or emptied), whatever
  // errorsToOutput says.
  std::string errorFile = {};
  // Standard descriptors (0, 1, 2) the child starts without, as a shell's
  // <&- and >&- leave them: closed after the others are set up. Not with
  // clockAt, whose faketime would start without them too and give their
  // numbers to files of its own that the program then inherits (the child
  // is not started).
  std::vector<int> closed = {};
  // At 0 or more: no file the child writes grows past this many bytes
  // (RLIMIT_FSIZE, which also stops a write inside a file past it), with
  // SIGXFSZ's default action in force: the programs ignore it themselves, so
  // that such a write fails as on a full disk instead of ending them. Under
  // clockAt the limit holds for faketime's own files too, which take 32
  // bytes.
  long long fileSizeLimit = -1;
  // {the child's descriptor, the test's}: the test's descriptor handed to
  // the child at that number (a socket a parent BBS hands its door), set up
  // after the standard ones.
  std::vector<std::pair<int, int>> handed = {};
  // kTerminal only: the terminal turns LF into CR LF (see Pty).
  bool terminalOutputProcessing = false;
  // kTerminal only: false leaves the terminal out of the child's session, so
  // that its hang-up reaches the child as the end of its input (as for a
  // program started without a terminal of its own), not as SIGHUP.
  bool controllingTerminal = true;
  // A second pseudo-terminal for the caller's serial line; the child finds it
  // as COM1 (VEL_COM1 names its slave).
  bool serialLine = false;
  // "YYYY-MM-DD hh:mm:ss": the child runs under faketime, its clock starting
  // at that moment and running on (shared by its own children). Empty: the
  // real clock.
  std::string clockAt = {};
  // With clockAt: the clock stands still at that moment.
  bool clockFrozen = false;
};

// libfaketime's library, for a child that preloads it itself (LD_PRELOAD
// beside FAKETIME in its env) instead of running under clockAt's faketime
// wrapper: signals the test sends then reach the program, and its exit status
// is the program's own. When the library is not installed, says so on
// standard error and gives its bare file name, which the child's loader then
// refuses with a message of its own.
std::string faketimeLibrary();

// A running child process. Its terminal (when input or output is kTerminal)
// is its controlling terminal; the child leads a session of its own. The
// test process ignores SIGPIPE from the first child on, so that a child that
// ends before reading all it was sent cannot end the test. The destructor
// kills (SIGKILL) and reaps a child still running.
class ChildProcess {
 public:
  // Starts the child; started() is false when no process could be made. A
  // program that cannot be run ends with status 127 (126: no such dir).
  explicit ChildProcess(ChildOptions options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // What the child wrote on a pipe or terminal output (nothing for kNull or
  // a file): in-order waits as in OutputReader.
  bool waitFor(std::string_view text, int timeoutMs = kWaitMs) { return out_->waitFor(text, timeoutMs); }
  void drain(int ms) { out_->drain(ms); }
  const std::string& output() const { return out_->output(); }
  void clearOutput() { out_->clearOutput(); }

  // Writes keys to standard input (the pipe, or the terminal's master).
  void type(std::string_view keys);
  // Closes the input pipe: the child reads the end of its input.
  void closeInput();
  // Closes the test's end of the output pipe, as a reader that goes away:
  // the child's later writes there fail (EPIPE).
  void closeOutput();

  // The terminal of kTerminal, and the serial line of serialLine; null when
  // the child has none.
  Pty* terminal() { return terminal_.get(); }
  Pty* line() { return line_.get(); }

  // Waits for the child to end, reading its output meanwhile. True when it
  // ended within timeoutMs; otherwise it is killed and false returned.
  bool waitExit(int timeoutMs = kWaitMs);
  // The exit code once ended; -1 while running or when a signal ended it.
  int exitStatus() const { return exitStatus_; }
  // The signal that ended the child, 0 when none did.
  int termSignal() const { return termSignal_; }
  // Processor time (user and system) used so far in seconds: from
  // /proc/<pid>/stat while it runs, its whole use once ended; -1 when unknown.
  double processorSeconds() const;
  // Kills the child's whole session (SIGKILL: under faketime, the program
  // too) and reaps the child.
  void kill();

 private:
  void reap(bool block);
  pid_t pid_ = -1;
  std::unique_ptr<Pty> terminal_;
  std::unique_ptr<Pty> line_;
  int inputPipe_ = -1;
  OutputReader pipeReader_;
  OutputReader nullReader_;
  OutputReader* out_ = &nullReader_;
  bool running_ = false;
  bool underFaketime_ = false;
  int exitStatus_ = -1;
  int termSignal_ = 0;
  double cpuSeconds_ = -1;
};

// A whole run of a program that ends by itself.
struct ProgramResult {
  int exitStatus = -1;  // the exit code, or -1 when it did not exit normally
  std::string output;   // standard output (and on a terminal the echo)
};

// Starts the child on pipes (as options give them), sends input and then the
// end of input, and waits (timeoutMs) for it to end.
ProgramResult runWithInput(ChildOptions options, std::string_view input, int timeoutMs = kWaitMs);

// One answer typed on the terminal once the program has shown its prompt.
struct TypedAnswer {
  std::string prompt;
  std::string typed;  // line ends as "\r", as the Enter key sends them
};

// Starts the child on a terminal with output processing (as a sysop's
// terminal is), types each answer once its prompt has appeared after the
// previous one, and waits for it to end.
ProgramResult runOnTerminal(ChildOptions options, const std::vector<TypedAnswer>& answers,
                            int timeoutMs = kWaitMs);

// How a forked copy of the test ended.
struct ForkOutcome {
  bool exited = false;  // ended through exit: status holds its code
  int status = -1;
  int signal = 0;       // or the signal that ended it
};

// Runs body in a forked copy of the test process (no exec) and waits for it;
// body's result is the exit status. For runs killed on purpose (see
// KillingFileSystem): what the copy leaves behind is then checked.
ForkOutcome runForked(const std::function<int()>& body);

// Polls until the file holds text; false after timeoutMs.
bool waitForFileText(const std::string& path, std::string_view text, int timeoutMs = kWaitMs);

}  // namespace vel::testing

#endif  // VEL_COMMON_TESTING_CHILD_PROCESS_H
