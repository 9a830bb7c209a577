// bbshost's run.
#include "tools/bbshost/host_run.h"

#include <cstdio>
#include <cstdlib>

#include "common/platform/process_start.h"
#include "tools/bbshost/command_names.h"
#include "tools/bbshost/host_options.h"
#include "tools/bbshost/local_visit.h"
#include "tools/bbshost/posix_child.h"
#include "tools/bbshost/posix_listener.h"

namespace vel {

int runHost(const std::vector<std::string>& args) {
  HostOptions options;
  std::string error;
  if (!parseHostOptions(args, &options, &error)) {
    standardError().writeLine("bbshost: " + error);
    standardError().writeLine(usageReminder(kHostInfo));
    return 2;
  }
  DosDrives drives;
  if (!DosDrives::startAt(".", &drives).ok()) {
    standardError().writeLine(
        "bbshost: the current directory lies on no drive mapped by VEL_DRIVE_<L>");
    return 1;
  }
  const char* path = std::getenv("PATH");
  const std::vector<std::string> dirs = programDirectories(ownDirectory(), path ? path : "");
  if (options.listenPort >= 0) return runListener(options, drives, dirs);

  auto screen = [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  };
  Status s = runLocalVisit(options, ".", drives, dirs, runLocalProgram, screen);
  if (!s.ok()) {
    standardError().writeLine(failureLine("bbshost", s));
    return 1;
  }
  return 0;
}

}  // namespace vel
