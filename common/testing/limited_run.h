// A built program run through a small shell script, for the damaged-input
// tables: optionally under faketime, optionally with a limit on the size of
// every file it writes, its standard error kept apart from the screen.
#ifndef VEL_COMMON_TESTING_LIMITED_RUN_H
#define VEL_COMMON_TESTING_LIMITED_RUN_H

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/testing/fakes.h"
#include "common/testing/program_run.h"

namespace vel::testing {

struct LimitedRun {
  std::string program;
  std::vector<std::string> args;  // words without blanks or quotes
  std::string moment;             // "YYYY-MM-DD hh:mm:ss" for faketime; empty: the real clock
  // >= 0: the largest file the program may write, in 512-byte blocks
  // (RLIMIT_FSIZE). SIGXFSZ is ignored, so a write past it fails as it would
  // on a full disk.
  int fileBlocks = -1;
};

// Runs spec in dir with input on standard input (see runWithPipe). The run
// script and the program's standard error ("stderr") go to scratch.
inline ProgramResult runLimited(const LimitedRun& spec, const std::string& dir,
                                const std::string& input, const EnvList& env,
                                const TempDir& scratch) {
  std::string command = "exec " + spec.program;
  for (const std::string& a : spec.args) command += " " + a;
  command += " 2>" + scratch.file("stderr");
  if (spec.fileBlocks >= 0)
    command = "ulimit -f " + std::to_string(spec.fileBlocks) + "; " + command;
  std::ofstream script(scratch.file("run"));
  script << "#!/bin/sh\ntrap '' XFSZ\n";
  // faketime sets up its shared clock first; the limit holds for the program.
  if (!spec.moment.empty()) script << "exec faketime '" << spec.moment << "' ";
  script << "/bin/sh -c '" << command << "'\n";
  script.close();
  ::chmod(scratch.file("run").c_str(), 0755);
  EnvList all = env;
  all.push_back({"ASAN_OPTIONS", "verify_asan_link_order=0"});
  return runWithPipe(scratch.file("run"), dir, input, all);
}

}  // namespace vel::testing

#endif  // VEL_COMMON_TESTING_LIMITED_RUN_H
