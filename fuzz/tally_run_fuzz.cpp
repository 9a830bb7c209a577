// Fuzz target: a whole VELTALLY run in memory over damaged inputs
// (VELROSTR.DEF, VELTALLY.DAT, the callers list, USERS, USERSTAT, a callers
// log). The run ends, whole or with the platform's message; USERS is never
// written, and USERSTAT holds whole records, one per host record, after a
// whole run.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/plain_text.h"
#include "fuzz/fuzz_input.h"
#include "tally/tally.h"
#include "tally/tally_config.h"

namespace {

// A configuration that sends the bulletin, call log or excerpts into the
// host's file or USERSTAT itself: the sysop asked for that file to be written.
bool writesStatsFiles(vel::FileSystem& fs) {
  try {
    const vel::StatsConfig c = vel::readStatsConfig(fs);
    auto ours = [](const std::string& name) {
      const std::string u = vel::upperCase(name);
      return u.rfind("USERS", 0) == 0 || u.rfind("TEMP.", 0) == 0;
    };
    if (vel::upperCase(c.usersFile).rfind("USERSTAT", 0) == 0) return true;
    for (const std::string& out : {c.bulletinFile, c.callLogFile, c.excerptFile})
      if (ours(out) || vel::upperCase(out) == vel::upperCase(c.usersFile)) return true;
  } catch (const vel::ProgramFailure&) {
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = vel::fuzzing::splitParts(data, size, 7);
  vel::fuzzing::FuzzPlatform fp;
  const char* names[] = {"VELROSTR.DEF", "VELTALLY.DAT", "CALLERS.LST", "USERS", "USERSTAT", "LOG1"};
  for (int i = 0; i < 6; ++i)
    if (!parts[i].empty() || i < 4) fp.files.put(names[i], parts[i]);
  const bool ownFiles = writesStatsFiles(fp.files);
  vel::Platform p = fp.platform();
  // The count word as the command interpreter passes it.
  const int result = vel::runTally(p, {"CALLERS.LST", parts[6].substr(0, 16)});

  if (ownFiles) return 0;
  const std::string* users = fp.files.find("USERS");
  if (!users || *users != parts[3]) __builtin_trap();
  if (result == 0) {
    const std::string* stats = fp.files.find("USERSTAT");
    if (!stats || stats->size() != (parts[3].size() + 127) / 128 * 64) __builtin_trap();
  }
  return 0;
}
