// VELEDIT: the sysop's editor of a node's door menu file.
#include <cstdio>

#include "common/platform/posix_platform.h"
#include "editor/run_editor.h"

int main(int argc, char** argv) {
  vel::PosixPlatform posix;
  std::string failureLine;
  const int status = vel::runEditor(posix.platform(), {argv + 1, argv + argc}, &failureLine);
  if (!failureLine.empty()) std::fprintf(stderr, "%s\n", failureLine.c_str());
  return status;
}
