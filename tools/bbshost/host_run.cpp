// bbshost's run.
#include "tools/bbshost/host_run.h"

#include <cstdio>
#include <cstdlib>

#include "common/platform/posix_platform.h"
#include "common/platform/process_start.h"
#include "tools/bbshost/command_names.h"
#include "tools/bbshost/host_options.h"
#include "tools/bbshost/local_visit.h"
#include "tools/bbshost/posix_child.h"
#include "tools/bbshost/posix_drive_map.h"
#include "tools/bbshost/posix_node_pool.h"
#include "tools/bbshost/posix_password_book.h"
#include "tools/bbshost/posix_listener.h"

namespace vel {

namespace {

// bbshost --who: the nodes in use by every host of this directory.
int listNodesInUse() {
  const std::vector<NodeUse> used = NodePool::nodesInUse(".");
  if (used.empty()) std::printf("no node is in use\n");
  for (const NodeUse& u : used)
    std::printf("node %d  %s  since %s  from %s\n", u.node, u.caller.empty() ? "(giving a name)" : u.caller.c_str(),
                u.since.c_str(), u.address.c_str());
  return 0;
}

// bbshost --set-level NAME N, --set-minutes NAME N: the sysop's change of a
// claimed name's account in the password book of this directory.
int setAccount(const HostOptions& options) {
  FilePasswordBook book(".");
  Status s;
  if (options.setLevel != -1 || options.setMinutes == -1) s = book.setLevel(options.setName, options.setLevel);
  if (s.ok() && options.setMinutes != -1) s = book.setMinutes(options.setName, options.setMinutes);
  if (!s.ok()) {
    standardError().writeLine(failureLine("bbshost", s));
    return 1;
  }
  const CallerAccount a = book.lookup(options.setName);
  std::printf("%s: security level %s, minutes %s\n", options.setName.c_str(),
              a.securityLevel >= 0 ? std::to_string(a.securityLevel).c_str() : "the host's",
              a.minutesLeft >= 0 ? std::to_string(a.minutesLeft).c_str() : "the host's");
  return 0;
}

}  // namespace

int runHost(const std::vector<std::string>& args) {
  HostOptions options;
  std::string error;
  if (!parseHostOptions(args, &options, &error)) {
    standardError().writeLine("bbshost: " + error);
    standardError().writeLine(usageReminder(kHostInfo));
    return 2;
  }
  if (options.who) return listNodesInUse();
  if (!options.setName.empty()) return setAccount(options);
  char drive = 'C';
  std::vector<std::string> directory;
  if (!startingDirectory(".", &drive, &directory).ok()) {
    standardError().writeLine(
        "bbshost: the current directory lies on no drive mapped by VEL_DRIVE_<L>");
    return 1;
  }
  auto files = makePosixFileSystem(".");
  const DosDrives drives(*files, drive, directory);
  const char* path = std::getenv("PATH");
  const std::vector<std::string> dirs = programDirectories(ownDirectory(), path ? path : "");
  const ProgramFinder finder = [dirs](const std::string& word, std::string* program) {
    return findProgram(word, dirs, program);
  };
  if (options.listenPort >= 0 || options.webPort >= 0) return runListener(options, drives, finder);
  if (options.stdio) return runStdio(options, drives, finder);
  if (!options.dropFile.empty()) return runParentDoor(options, drives, finder);

  auto screen = [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  };
  NodePool pool;
  Status s = pool.open(".", options.node);
  if (s.ok()) s = runLocalVisit(options, drives, finder, pool, runLocalProgram, screen);
  if (!s.ok()) {
    standardError().writeLine(failureLine("bbshost", s));
    return 1;
  }
  return 0;
}

}  // namespace vel
