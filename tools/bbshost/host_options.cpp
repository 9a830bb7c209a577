// bbshost's command line.
#include "tools/bbshost/host_options.h"

#include "common/plain_text.h"
#include "tools/bbshost/node_setup.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace vel {
namespace {

bool wholeNumber(const std::string& text, long low, long high, long* value) {
  long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
  *value = v;
  return true;
}

}  // namespace

const ProgramInfo kHostInfo = {
    "bbshost", "4.0",
    "bbshost [caller options] BATCHFILE\n"
    "       bbshost --listen [ADDRESS:]PORT [--nodes COUNT] [limits] [caller options] BATCHFILE\n"
    "       bbshost --stdio [--telnet] [--node N | --nodes COUNT] [limits] [caller options] BATCHFILE\n"
    "       bbshost --dropfile PATH [--telnet] [--node N] [limits] BATCHFILE\n"
    "       bbshost --web [ADDRESS:]PORT [--listen [ADDRESS:]PORT] [--nodes COUNT] [limits] ... BATCHFILE\n"
    "       bbshost --who | --set-level NAME N | --set-minutes NAME N",
    "Plays the host's part for a BBS node: writes the caller's DORINFO<n>.DEF in\n"
    "the current directory (the host's) and runs the node's door batch file\n"
    "BATCHFILE (a * in it stands for the node number) the way DOS would.\n"
    "Without --listen, --web, --stdio or --dropfile: one local visit at this\n"
    "terminal on node --node (1).\n"
    "--listen: telnet callers on ADDRESS (127.0.0.1 unless given; [::] or 0.0.0.0\n"
    "for every address) port PORT (0 takes a free port). --stdio: one caller on\n"
    "standard input and output, a terminal (an SSH server's) or a socket (systemd,\n"
    "inetd; --telnet speaks telnet on it). --dropfile: a parent BBS's caller, read\n"
    "from its DOOR32.SYS, DOOR.SYS or DORINFO<n>.DEF, on the parent's node, on\n"
    "standard input and output or the socket DOOR32.SYS hands; nothing is asked.\n"
    "--web: callers in a web browser on ADDRESS (127.0.0.1 unless given) port\n"
    "PORT, alone or beside --listen on the same nodes: the terminal page at\n"
    "http://ADDRESS:PORT/ (from share/velmora/web beside bbshost's bin) and each\n"
    "caller's WebSocket at /ws; behind a web server of this machine the caller's\n"
    "address is the last of X-Forwarded-For.\n"
    "Each caller gets --node or the lowest free node 1..COUNT (1) of the pool\n"
    "NODEPOOL.DAT that every host here shares (--who lists them); a typed name is\n"
    "claimed with a password. A node's programs get a pseudo-terminal as COM1\n"
    "(VEL_COM1, its descriptor in VEL_LINE_FD) and their local screen goes to\n"
    "NODE<n>.LOG. One line per call on standard output (standard error or\n"
    "BBSHOST.LOG for one caller). Limits: --login-seconds N (60) for the name\n"
    "questions, --idle-minutes M (10, a fraction taken too) without a key,\n"
    "--per-address N (3) connections at once from one address.\n"
    "Caller options: --first NAME --last NAME (asked for when not given)\n"
    "--city CITY --security N (50) --minutes N (60) --ansi --baud N (9600)\n"
    "--bbs NAME --sysop \"FIRST LAST\" (VELSETUP's when not given).\n"
    "--set-level NAME N, --set-minutes NAME N: a claimed name's own.\n"
    "Drives: VEL_DRIVE_<L> names the directory of drive L:.",
    "  DORINFO<n>.DEF   the caller's door information file (written)\n"
    "  BATCHFILE        the node's door batch file, and each batch file it passes\n"
    "                   control to (read)\n"
    "  NODE<n>.LOG      the local screen of a caller's node (appended)\n"
    "  share/velmora/web  the web terminal's page (read)\n"
    "  NODEPOOL.DAT     the nodes in use, shared by every bbshost here (read and\n"
    "                   written)\n"
    "  BBSHOST.PWD      the claimed names' password hashes, levels and minutes\n"
    "                   (read and written, its owner's alone)\n"
    "  BBSHOST.LOG      the call log of one caller on this terminal (appended)\n"
    "  VELLATCH, RCTTY<n>.BAT  the node's lock record and door batch in the doors\n"
    "                   directory, freed when its visit ends\n"
    "  files the batch's COPY and DEL name (written, removed)\n"};

CallerDetails nodeCaller(const HostOptions& options, const NodeSetup& setup) {
  CallerDetails caller = options.caller;
  if (!options.bbsGiven && !setup.bbsName.empty()) caller.bbsName = setup.bbsName;
  if (!options.sysopGiven && !setup.sysopFirstName.empty()) {
    caller.sysopFirstName = setup.sysopFirstName;
    caller.sysopLastName = setup.sysopLastName;
  }
  return caller;
}

std::string batchFileForNode(const std::string& pattern, int node) {
  std::string out;
  for (char c : pattern) out += c == '*' ? std::to_string(node) : std::string(1, c);
  return out;
}

namespace {

// ADDRESS:PORT, [IPV6]:PORT or PORT alone.
bool listenValue(const std::string& v, std::string* address, long* port) {
  std::string portText = v;
  if (!v.empty() && v[0] == '[') {
    const size_t close = v.find(']');
    if (close == std::string::npos || close + 1 >= v.size() || v[close + 1] != ':') return false;
    *address = v.substr(1, close - 1);
    portText = v.substr(close + 2);
    if (address->find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos) return false;
  } else if (const size_t colon = v.rfind(':'); colon != std::string::npos) {
    *address = v.substr(0, colon);
    portText = v.substr(colon + 1);
    if (address->find_first_not_of("0123456789.") != std::string::npos) return false;
  }
  return !address->empty() && wholeNumber(portText, 0, 65535, port);
}

}  // namespace

bool parseHostOptions(const std::vector<std::string>& args, HostOptions* options,
                      std::string* error) {
  CallerDetails& caller = options->caller;
  caller.firstName.clear();
  caller.lastName.clear();
  static const char* const kValued[] = {"--node", "--listen", "--nodes", "--security", "--minutes",
                                        "--baud", "--first", "--last", "--city", "--bbs", "--sysop",
                                        "--login-seconds", "--idle-minutes", "--per-address",
                                        "--dropfile", "--web"};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--ansi" || a == "--stdio" || a == "--telnet" || a == "--who") {
      if (a == "--ansi") caller.ansi = true;
      if (a == "--stdio") options->stdio = true;
      if (a == "--telnet") options->telnet = true;
      if (a == "--who") options->who = true;
      continue;
    }
    if (a.rfind("--", 0) != 0) {
      if (!options->batchFile.empty()) {
        *error = "more than one batch file: " + a;
        return false;
      }
      options->batchFile = a;
      continue;
    }
    if (a == "--set-level" || a == "--set-minutes") {
      // NAME N: a claimed name, as the host keeps it, and the number.
      long n = 0;
      if (i + 2 >= args.size() || cleanName(args[i + 1]).empty() ||
          !wholeNumber(args[i + 2], 0, 32767, &n)) {
        *error = a + " takes a name and a whole number";
        return false;
      }
      options->setName = upperCase(trim(args[i + 1]));
      (a == "--set-level" ? options->setLevel : options->setMinutes) = static_cast<int>(n);
      i += 2;
      continue;
    }
    if (std::find(std::begin(kValued), std::end(kValued), a) == std::end(kValued)) {
      *error = "unknown option " + a;
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = "missing value for " + a;
      return false;
    }
    const std::string& v = args[++i];
    long n = 0;
    bool ok = true;
    if (a == "--node") {
      ok = wholeNumber(v, 1, 32767, &n);
      options->node = static_cast<int>(n);
      options->nodeGiven = true;
    } else if (a == "--listen") {
      ok = listenValue(v, &options->listenAddress, &n);
      options->listenPort = static_cast<int>(n);
    } else if (a == "--web") {
      ok = listenValue(v, &options->webAddress, &n);
      options->webPort = static_cast<int>(n);
    } else if (a == "--nodes") {
      ok = wholeNumber(v, 1, 999, &n);
      options->nodeCount = static_cast<int>(n);
    } else if (a == "--login-seconds") {
      ok = wholeNumber(v, 1, 86400, &n);
      options->loginSeconds = static_cast<int>(n);
    } else if (a == "--idle-minutes") {
      double minutes = 0;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), minutes);
      ok = ec == std::errc() && end == v.data() + v.size() && minutes >= 0.01 && minutes <= 1440;
      options->idleMinutes = minutes;
    } else if (a == "--per-address") {
      ok = wholeNumber(v, 1, 999, &n);
      options->perAddress = static_cast<int>(n);
    } else if (a == "--security") {
      ok = wholeNumber(v, -32768, 32767, &n);
      caller.securityLevel = static_cast<int>(n);
    } else if (a == "--minutes") {
      ok = wholeNumber(v, 0, 32767, &n);
      caller.minutesLeft = static_cast<int>(n);
    } else if (a == "--baud") {
      ok = wholeNumber(v, 1, 115200, &n);
      caller.baud = n;
    } else if (a == "--first") {
      caller.firstName = cleanName(v);
      ok = !caller.firstName.empty();
    } else if (a == "--last") {
      caller.lastName = cleanName(v);
      ok = !caller.lastName.empty();
    } else if (a == "--city") {
      caller.city = v;
      options->cityGiven = true;
    } else if (a == "--dropfile") {
      options->dropFile = v;
      ok = !v.empty();
    } else if (a == "--bbs") {
      caller.bbsName = v;
      options->bbsGiven = true;
    } else if (a == "--sysop") {
      options->sysopGiven = true;
      const size_t blank = v.find(' ');
      caller.sysopFirstName = v.substr(0, blank);
      caller.sysopLastName = blank == std::string::npos ? "" : v.substr(blank + 1);
    }
    if (!ok) {
      *error = "bad value for " + a + ": " + v;
      return false;
    }
  }
  if (options->who || !options->setName.empty()) {
    if (options->who ? args.size() != 1 : !options->batchFile.empty()) {
      *error = std::string(options->who ? "--who" : "--set-level and --set-minutes") + " take nothing else";
      return false;
    }
    return true;
  }
  if (options->telnet && !options->stdio && options->dropFile.empty()) {
    *error = "--telnet goes with --stdio or --dropfile";
    return false;
  }
  if (options->stdio && options->listenPort >= 0) {
    *error = "--stdio and --listen: one or the other";
    return false;
  }
  if (options->stdio && options->webPort >= 0) {
    *error = "--stdio and --web: one or the other";
    return false;
  }
  if (!options->dropFile.empty() && (options->stdio || options->listenPort >= 0 || options->webPort >= 0)) {
    *error = "--dropfile takes its caller's line from the drop file: no --stdio, --listen or --web";
    return false;
  }
  if (options->batchFile.empty()) {
    *error = "no batch file named";
    return false;
  }
  // One caller on a named node: the pool reaches that node.
  if (options->stdio && options->nodeGiven) options->nodeCount = std::max(options->nodeCount, options->node);
  return true;
}

}  // namespace vel
