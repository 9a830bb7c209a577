// sampledoor DROPFILE: a small door for trying a node.
#include "common/platform/posix_platform.h"
#include "common/platform/posix_serial_line.h"
#include "common/platform/process_start.h"
#include "tools/sampledoor/sample_door.h"

int main(int argc, char** argv) {
  if (int status = vel::startProcess(argc, argv, vel::kSampleDoorInfo); status >= 0) return status;
  vel::PosixPlatform posix;
  return vel::runSampleDoor(posix.platform(), {argv + 1, argv + argc}, vel::consoleIsComPort);
}
