// bbshost: the host's part for a BBS node on Linux.
#include "tools/bbshost/host_options.h"
#include "tools/bbshost/host_run.h"
#include "tools/posix_program_start.h"

int main(int argc, char** argv) {
  if (int status = vel::startTool(argc, argv, vel::kHostUsage, "bbshost"); status >= 0) return status;
  return vel::runHost({argv + 1, argv + argc});
}
