// The start of every program and tool: the process conventions that hold
// before a program reads or writes anything, and its --help and --version.
#ifndef VEL_COMMON_PLATFORM_PROCESS_START_H
#define VEL_COMMON_PLATFORM_PROCESS_START_H

#include <string>
#include <vector>

#include "common/platform/platform.h"

namespace vel {

// What a program says about itself when asked with --help or --version.
struct ProgramInfo {
  const char* name;     // as it is called: "VELPORTA"
  const char* version;  // "4.0"
  const char* usage;    // the command line: "VELPORTA <node>"
  const char* purpose;  // one sentence
  const char* files;    // the files it reads and writes, one "  NAME  what" line each
};

// "Usage: <usage>", the purpose, the files, and where the manual is; every
// line ends in LF.
std::string helpText(const ProgramInfo& info);
// "<name> <version> (Velmora door menu)" and LF.
std::string versionText(const ProgramInfo& info);
// What a bad command line is answered with on standard error: "Usage:
// <usage>" and "<name> --help tells more.", with an LF between them and none
// at the end.
std::string usageReminder(const ProgramInfo& info);

// For a program that takes no arguments, after startProcess: when args holds
// any, writes a line naming the first ("VELCLEAR: unexpected argument
// --bogus (VELCLEAR takes none)") and the usage reminder to errors and
// returns 2, the exit status of a usage error; otherwise returns -1 and the
// program goes on.
int refuseArguments(const ProgramInfo& info, const std::vector<std::string>& args,
                    ErrorOutput& errors);

// First thing in main(): opens /dev/null on any of descriptors 0, 1 and 2
// that is not open (so that no data file the program opens becomes its
// screen or keyboard), ignores SIGPIPE (a local screen that has gone is
// written no more; the run goes on) and SIGXFSZ (a file-size limit is a full
// disk, reported as one). Then, when the only argument is --help
// or --version, writes that text to standard output and returns 0, the exit
// status. Otherwise returns -1: the program goes on with its own work.
int startProcess(int argc, char** argv, const ProgramInfo& info);

// The process's standard error, line by line (LF).
ErrorOutput& standardError();

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_PROCESS_START_H
