// bbshost: the host's part for a BBS node on Linux.
#include "common/platform/process_start.h"
#include "tools/bbshost/host_options.h"
#include "tools/bbshost/host_run.h"

int main(int argc, char** argv) {
  if (int status = vel::startProcess(argc, argv, vel::kHostInfo); status >= 0) return status;
  return vel::runHost({argv + 1, argv + argc});
}
