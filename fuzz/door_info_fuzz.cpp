// Fuzz target: the caller's intake from the host's DORINFO<n>.DEF, VELACCS and
// the resume file VELNODE<n>.USR. A damaged file is refused with a failure
// (never a crash); an intake that succeeds writes a resume file from which
// the next run reads the same caller back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_input.h"
#include "menu/menu_state.h"
#include "menu/startup.h"

namespace {

bool sameNumber(float a, float b) {
  if (std::isnan(a) || std::isinf(a)) return true;  // written as a stand-in value
  return std::fabs(a - b) <= 1e-6f * std::fabs(a) + 1e-30f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: DORINFO1.DEF, VELACCS (absent when empty), VELNODE2.USR.
  const auto parts = vel::fuzzing::splitParts(data, size, 3);
  vel::fuzzing::FuzzPlatform fp;
  vel::Platform p = fp.platform();
  fp.files.put("DORINFO1.DEF", parts[0]);
  if (!parts[1].empty()) fp.files.put("VELACCS", parts[1]);
  fp.files.put("VELNODE2.USR", parts[2]);

  vel::MenuRun first(p);
  vel::setNodeFileNames(&first.run, "1");
  bool intake = true;
  try {
    vel::readDoorInfo(first);
    vel::computeExpiry(first);
    if (!parts[1].empty()) vel::applySecurityOverride(first);
    vel::writeResumeFile(first);
  } catch (const vel::ProgramFailure& f) {
    if (f.status.ok()) __builtin_trap();
    intake = false;
  }
  if (intake) {
    vel::MenuRun back(p);
    vel::setNodeFileNames(&back.run, "1");
    vel::readResumeFile(back);  // the file just written must read
    const vel::CallerInfo& a = first.caller;
    const vel::CallerInfo& b = back.caller;
    if (a.fullName != b.fullName || a.comPort != b.comPort || a.baudLine != b.baudLine ||
        a.bbsName != b.bbsName || a.sysopFirstName != b.sysopFirstName ||
        a.sysopLastName != b.sysopLastName || !sameNumber(a.minutesLeft, b.minutesLeft) ||
        !sameNumber(a.securityLevel, b.securityLevel) || !sameNumber(a.endDay, b.endDay) ||
        !sameNumber(a.graphicsMode, b.graphicsMode))
      __builtin_trap();
  }

  // A resume file as the disk holds it, whatever it holds.
  vel::MenuRun resumed(p);
  vel::setNodeFileNames(&resumed.run, "2");
  try {
    vel::readResumeFile(resumed);
    std::string settings;
    vel::check(vel::buildLineSettings(resumed.caller.baudLine, &settings));
  } catch (const vel::ProgramFailure& f) {
    if (f.status.ok()) __builtin_trap();
  }
  return 0;
}
