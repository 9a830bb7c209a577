// Door menu listing and selection.
#include "menu/door_menu.h"

#include <string>

#include "common/number_text.h"
#include "menu/access_rules.h"
#include "menu/caller_io.h"

namespace vel {
namespace {

// A page prompt follows the 15th door line of a page.
constexpr int kDoorsPerPage = 15;

// Door numbers below 10 get one blank more, so that the numbers 1 to 99 end
// in the same column.
std::string indentFor(int64_t door) { return std::string(door < 10 ? 16 : 15, ' '); }

DoorRecord readDoor(MenuRun& m, int64_t n) {
  DoorRecord door;
  check(m.doorMenu.readDoor(n, &door));
  return door;
}

bool listed(const MenuRun& m, const DoorRecord& door) {
  return door.minSecurity <= m.caller.securityLevel;
}

}  // namespace

DoorRecord runDoorMenu(MenuRun& m) {
  const int64_t count = m.run.doorCount;
  // Before any door line has been shown (no door is open to this caller),
  // prompts stand where they stand after doors 1 to 9.
  std::string indent = indentFor(1);
  bool saidNoneListed = false;
  for (;;) {
    // One listing pass; it ends with chosen set, or at the last prompt.
    drawBanner(m);
    int onPage = 0;
    bool anyListed = false;
    int64_t chosen = 0;
    for (int64_t i = 1; i <= count && chosen == 0; ++i) {
      const DoorRecord door = readDoor(m, i);
      if (!listed(m, door)) continue;
      ++onPage;
      anyListed = true;
      indent = indentFor(i);
      printLine(m, indent + numberText(static_cast<float>(i)) + "  " + door.description);
      // No page prompt after the last record, whether or not it was shown.
      if (onPage >= kDoorsPerPage && i != count) {
        onPage = 0;
        printLine(m, "");
        askSelection(m, indent + "Enter Selection (or CR for more or 'E' to exit): ");
        const double s = m.selection;
        // An answer such as .3 is above 0 but rounds to no door: it shows the
        // next page like any other answer that names no door.
        if (s > 0 && s <= count && roundHalfEven(s) >= 1) {
          chosen = static_cast<int64_t>(roundHalfEven(s));
        } else {
          drawBanner(m);
        }
      }
    }
    if (chosen == 0) {
      if (!anyListed && !saidNoneListed) {
        // The caller can only leave; the sysop learns why, once a run.
        m.platform.errors.writeLine("VELPORTA: " + m.run.doorMenuFile +
                                    ": no door is listed for security level" +
                                    numberText(m.caller.securityLevel));
        saidNoneListed = true;
      }
      printLine(m, "");
      askSelection(m, indent + "Enter Selection (or 'R' to relist or 'E' to exit): ");
      const double s = m.selection;
      if (s < 1 || s > count) continue;
      chosen = static_cast<int64_t>(roundHalfEven(s));
    }

    const DoorRecord door = readDoor(m, chosen);
    if (!listed(m, door)) {
      printLine(m, "");
      printLine(m, "");
      printLine(m, "               YOU DON'T HAVE ACCESS TO THAT DOOR!!!!");
      pauseSeconds(m, 3);
      continue;
    }
    if (!checkDoorAccess(m, door, indent)) continue;
    return door;
  }
}

}  // namespace vel
