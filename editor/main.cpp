// VELEDIT: the sysop's editor of a node's door menu file.
#include "common/platform/posix_platform.h"
#include "common/platform/process_start.h"
#include "editor/run_editor.h"

namespace {

const vel::ProgramInfo kInfo = {
    "VELEDIT", "2.0", "VELEDIT",
    "Edits the door menu file of a node in the doors directory: list, add, delete, edit\n"
    "and sort its doors; the node number (letters and digits) is asked for, and a node\n"
    "open in another VELEDIT or in VELUPGRD is refused. A failure report is also named\n"
    "on standard error (exit status 1).",
    "  VELLIST<n>.DEF   door menu file (read and written)\n"
    "  VELLIST<n>.LCK   lock file: held while the node is open (created, empty)\n"
    "  TE$$<n>.MP       the node's new door menu file of a delete or a sort, until it\n"
    "                   replaces VELLIST<n>.DEF (written)\n"};

}  // namespace

int main(int argc, char** argv) {
  if (int status = vel::startProcess(argc, argv, kInfo); status >= 0) return status;
  if (int status = vel::refuseArguments(kInfo, {argv + 1, argv + argc}, vel::standardError());
      status >= 0)
    return status;
  vel::PosixPlatform posix;
  return vel::runEditor(posix.platform(), {argv + 1, argv + argc});
}
