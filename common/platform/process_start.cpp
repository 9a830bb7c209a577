// The --help and --version texts of the programs and tools.
#include "common/platform/process_start.h"

namespace vel {

std::string helpText(const ProgramInfo& info) {
  std::string t = std::string("Usage: ") + info.usage + "\n";
  t += std::string(info.purpose) + "\n\n";
  t += "Files:\n";
  t += info.files;
  t += "\nManual: man " + std::string(info.name) +
       ", and the sysop's manual: docs/ of the source tree,\n"
       "installed in share/doc/velmora.\n";
  return t;
}

std::string versionText(const ProgramInfo& info) {
  return std::string(info.name) + " " + info.version + " (Velmora door menu)\n";
}

std::string usageReminder(const ProgramInfo& info) {
  return std::string("Usage: ") + info.usage + "\n" + info.name + " --help tells more.";
}

int refuseArguments(const ProgramInfo& info, const std::vector<std::string>& args,
                    ErrorOutput& errors) {
  if (args.empty()) return -1;
  errors.writeLine(std::string(info.name) + ": unexpected argument " + args[0] + " (" + info.name +
                   " takes none)");
  errors.writeLine(usageReminder(info));
  return 2;
}

}  // namespace vel
