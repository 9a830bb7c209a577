// A file fault for a whole program: the library file_fault_shim.cpp,
// preloaded into it, kills it or fills its disk at one chosen operation of
// its file system.
#ifndef VEL_COMMON_TESTING_FILE_FAULT_H
#define VEL_COMMON_TESTING_FILE_FAULT_H

#include <string>
#include <vector>

namespace vel::testing {

// env (ChildOptions::env) with the fault library preloaded (before any
// library env already preloads) and fault chosen: "kill@N" kills the program
// with SIGKILL at its N-th operation on a data file (opens, renames,
// deletes, writes, syncs; a write is killed half done); "full@N" makes the N-th such operation, when it is a write, and
// every later write fail half done with a full disk (ENOSPC). Counting
// starts at the program's main.
std::vector<std::string> withFileFault(std::vector<std::string> env, const std::string& fault);

}  // namespace vel::testing

#endif  // VEL_COMMON_TESTING_FILE_FAULT_H
