// VELPORTA <node>: the door menu of one BBS node.
#include "common/platform/posix_platform.h"
#include "menu/run_menu.h"

int main(int argc, char** argv) {
  vel::PosixPlatform posix;
  return vel::runMenu(posix.platform(), {argv + 1, argv + argc});
}
