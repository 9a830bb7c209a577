// The host's DOS batch interpreter: runs the batch files the programs write
// the way DOS would, one line at a time, and hands every program a line
// starts to its caller, so that one host can run many nodes' batches at once.
#ifndef VEL_TOOLS_BBSHOST_BATCH_INTERPRETER_H
#define VEL_TOOLS_BBSHOST_BATCH_INTERPRETER_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "tools/bbshost/dos_drives.h"

namespace vel {

// The program a command word names (true, *program set), or none.
using ProgramFinder = std::function<bool(const std::string& word, std::string* program)>;

// A program that a batch line starts: argv[0] is the word as typed, the rest
// the line's words; directory is the current DOS directory ("C:\DOORS").
struct ProgramCall {
  std::string program;  // as the program finder found it (a Linux path)
  std::vector<std::string> argv;
  std::string directory;
  // After CTTY COM1: the node's line is the program's standard input, output
  // and error, instead of the node's local screen and keyboard.
  bool onLine = false;

  bool operator==(const ProgramCall&) const = default;
};

// Commands: X:, CD, COPY (one or two names), DEL, IF EXIST name command,
// ECHO, REM, a leading @, a batch file name (control passes to it for good),
// COMMAND /C line (a second interpreter that comes back), CTTY COM1 and CTTY
// CON (the programs started after it talk on the node's line, or on the
// local screen and keyboard again), and any other word as a program with the
// rest of the line as its arguments. %0 to %9 are the
// batch's name and arguments, %% a percent sign; nothing else is expanded.
// Text from the arguments is only ever substituted once, never read again as
// a command of its own, and no line reaches a shell. Every file it reads,
// copies or deletes is named to the drives' file system by its absolute DOS
// name.
class BatchInterpreter {
 public:
  // screen receives the interpreter's own output (echoed lines, messages).
  BatchInterpreter(DosDrives drives, ProgramFinder findProgram,
                   std::function<void(std::string_view)> screen);

  // Starts the batch file name (a DOS name) with its arguments; a failure
  // when it cannot be read.
  Status start(const std::string& name, const std::vector<std::string>& args);

  // Runs lines until one starts a program (true, call filled; call next()
  // again when it has ended) or the whole chain has ended (false). A chain
  // that runs 10,000 lines without starting a program (a batch that names
  // itself) is ended there with a line saying so: false, and ranAway().
  // A command line longer than 127 characters after the % replacement is
  // answered "Line too long" and not run; a COMMAND /C past 8 open second
  // interpreters "Insufficient memory".
  bool next(ProgramCall* call);
  // Whether the chain was ended for running away.
  bool ranAway() const { return ranAway_; }

  // Ends the chain: next() runs no further line.
  void stop() { frames_.clear(); }

  const DosDrives& drives() const { return drives_; }

 private:
  struct Frame {
    std::vector<std::string> lines;
    size_t at = 0;
    std::vector<std::string> params;  // %0 .. %9
    bool echo = true;
    bool isBatch = true;  // false for the one line of a COMMAND /C
  };

  // Runs one line (after substitution); true when it starts a program.
  bool runCommand(const std::string& line, ProgramCall* call);
  Status readBatch(const std::string& name, const std::vector<std::string>& args, Frame* frame);
  void echo(std::string_view text) { screen_(text); }
  void say(std::string_view text);
  void copyFiles(const std::vector<std::string>& words);
  void deleteFile(const std::vector<std::string>& words);
  bool exists(const std::string& name) const;

  DosDrives drives_;
  ProgramFinder findProgram_;
  std::function<void(std::string_view)> screen_;
  std::vector<Frame> frames_;
  bool onLine_ = false;  // CTTY COM1 is in force
  bool ranAway_ = false;
};

// The words of a line, split at blanks and tabs.
std::vector<std::string> splitWords(std::string_view line);

// The line with %0..%9 replaced by params (missing ones by nothing) and %% by
// one percent sign; any other percent sign stays as it is.
std::string substituteParams(std::string_view line, const std::vector<std::string>& params);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_BATCH_INTERPRETER_H
