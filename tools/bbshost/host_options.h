// The command line of bbshost: a local visit or the telnet listener, the
// caller's details and the node's door batch file.
#ifndef VEL_TOOLS_BBSHOST_HOST_OPTIONS_H
#define VEL_TOOLS_BBSHOST_HOST_OPTIONS_H

#include <string>
#include <vector>

#include "common/platform/process_start.h"
#include "tools/bbshost/door_info_file.h"

namespace vel {

struct HostOptions {
  CallerDetails caller;     // firstName/lastName empty unless given
  int node = 1;             // the local visit's node; with --stdio, the node wanted
  bool nodeGiven = false;   // --node was given
  bool stdio = false;       // --stdio: one caller on standard input and output
  bool telnet = false;      // with --stdio: a socket that speaks telnet
  std::string dropFile;     // --dropfile PATH: a parent BBS's caller, from its drop file
  bool who = false;         // --who: list the nodes in use
  bool passwords = true;    // a typed name is claimed with a password
  std::string setName;      // --set-level/--set-minutes NAME N: the name
  int setLevel = -1;        // and the level or minutes to set (-1: not this one)
  int setMinutes = -1;
  std::string listenAddress = "127.0.0.1";  // numeric, IPv4 or IPv6
  int listenPort = -1;      // -1: a local visit; 0 takes a free port
  std::string webAddress = "127.0.0.1";  // --web: the web terminal's, as listenAddress
  int webPort = -1;         // -1: no web terminal; 0 takes a free port
  int nodeCount = 1;        // nodes of the listener
  int loginSeconds = 60;    // for the name questions
  double idleMinutes = 10;  // a caller who types nothing this long is hung up
  int perAddress = 3;       // connections at once from one address
  std::string batchFile;    // "*" stands for the node number
  bool bbsGiven = false;    // --bbs was given: otherwise VELSETUP's name
  bool sysopGiven = false;  // --sysop was given: otherwise VELSETUP's
  bool cityGiven = false;   // --city was given
};

// The caller's details on node: options.caller, the BBS's and the sysop's
// names that were not given taken from what VELSETUP wrote for the node.
struct NodeSetup;
CallerDetails nodeCaller(const HostOptions& options, const NodeSetup& setup);

// bbshost [--node N] [--listen [ADDRESS:]PORT] [--web [ADDRESS:]PORT] [--nodes COUNT]
// [--login-seconds N] [--idle-minutes M] [--per-address N]] (M may have a
// decimal fraction) [--first NAME]
// [--last NAME] [--city CITY] [--security N] [--minutes N] [--ansi]
// [--baud N] [--bbs NAME] [--sysop "FIRST LAST"] BATCHFILE; or --stdio
// [--telnet], or --dropfile PATH, in place of --listen. An IPv6 address
// stands in brackets ("[::]:2323").
// False with *error set for an unknown option, a missing or bad value, or a
// missing batch file name.
bool parseHostOptions(const std::vector<std::string>& args, HostOptions* options,
                      std::string* error);

// The batch file of a node: each "*" of pattern replaced by the node number.
std::string batchFileForNode(const std::string& pattern, int node);

// Its usage, purpose and files, for --help.
extern const ProgramInfo kHostInfo;

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_HOST_OPTIONS_H
