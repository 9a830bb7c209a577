// bbshost's command line.
#include "tools/bbshost/host_options.h"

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
    "       bbshost --web [ADDRESS:]PORT [--listen [ADDRESS:]PORT] [--nodes COUNT] [limits] ... BATCHFILE",
    "Plays the host's part for a BBS node: writes the caller's DORINFO<n>.DEF in\n"
    "the current directory (the host's) and runs the node's door batch file\n"
    "BATCHFILE (a * in it stands for the node number) the way DOS would.\n"
    "Without --listen: one local visit at this terminal on node --node (1).\n"
    "With --listen: telnet callers on ADDRESS (127.0.0.1 unless given; [::] or\n"
    "0.0.0.0 for every address) port PORT (0 takes a free port), each on the\n"
    "lowest free node 1..COUNT (1) of the pool NODEPOOL.DAT; a node's programs\n"
    "get a pseudo-terminal as COM1 (VEL_COM1, its descriptor in VEL_LINE_FD) and\n"
    "their local screen goes to NODE<n>.LOG. One line per call on standard\n"
    "output. With --web: callers in a web browser on ADDRESS (127.0.0.1 unless\n"
    "given) port PORT, alone or beside --listen on the same nodes: the terminal\n"
    "page at http://ADDRESS:PORT/ (from share/velmora/web beside bbshost's bin)\n"
    "and each caller's WebSocket at /ws; behind a web server of this machine the\n"
    "caller's address is the last of X-Forwarded-For.\n"
    "Limits: --login-seconds N (60) for the name questions,\n"
    "--idle-minutes M (10, a fraction taken too) without a key, --per-address N\n"
    "(3) connections at once from one address.\n"
    "Caller options: --first NAME --last NAME (asked for over telnet when not\n"
    "given) --city CITY --security N (50) --minutes N (60) --ansi --baud N (9600)\n"
    "--bbs NAME --sysop \"FIRST LAST\".\n"
    "Drives: VEL_DRIVE_<L> names the directory of drive L:.",
    "  DORINFO<n>.DEF   the caller's door information file (written)\n"
    "  BATCHFILE        the node's door batch file, and each batch file it passes\n"
    "                   control to (read)\n"
    "  NODE<n>.LOG      the local screen of a telnet caller's node (appended)\n"
    "  share/velmora/web  the web terminal's page (read)\n"
    "  NODEPOOL.DAT     the nodes in use, shared by every bbshost here (read and\n"
    "                   written)\n"
    "  VELLATCH, RCTTY<n>.BAT  the node's lock record and door batch in the doors\n"
    "                   directory, freed when its visit ends\n"
    "  files the batch's COPY and DEL name (written, removed)\n"};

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
                                        "--login-seconds", "--idle-minutes", "--per-address", "--web"};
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
    } else if (a == "--bbs") {
      caller.bbsName = v;
    } else if (a == "--sysop") {
      const size_t blank = v.find(' ');
      caller.sysopFirstName = v.substr(0, blank);
      caller.sysopLastName = blank == std::string::npos ? "" : v.substr(blank + 1);
    }
    if (!ok) {
      *error = "bad value for " + a + ": " + v;
      return false;
    }
  }
  if (options->who) {
    if (args.size() != 1) {
      *error = "--who takes nothing else";
      return false;
    }
    return true;
  }
  if (options->telnet && !options->stdio) {
    *error = "--telnet goes with --stdio";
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
  if (options->batchFile.empty()) {
    *error = "no batch file named";
    return false;
  }
  return true;
}

}  // namespace vel
