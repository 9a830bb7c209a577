// What the editor's in-process tests share: the fake platform over a scratch
// directory, a door menu file written from literal door records, and a run
// of one editor step or of the whole program with scripted keys.
#ifndef VEL_EDITOR_EDITOR_TEST_SUPPORT_H
#define VEL_EDITOR_EDITOR_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/door_menu_file.h"
#include "common/testing/fakes.h"
#include "common/testing/fault_file_system.h"
#include "editor/editor_state.h"
#include "editor/run_editor.h"

namespace vel::testing {

// The 104 bytes of a door as literal text: security level low byte first,
// the description filled to 33, every other text field blank, ratio 0.
inline std::string doorBytes(const std::string& description, uint8_t security = 0) {
  std::string d(104, ' ');
  d[0] = static_cast<char>(security);
  d[1] = 0;
  d.replace(2, description.size(), description);
  d.replace(64, 4, std::string(4, '\0'));
  return d;
}

inline std::string doorFile(const std::vector<std::string>& descriptions) {
  std::string file;
  uint8_t security = 10;
  for (const std::string& d : descriptions) file += doorBytes(d, security++);
  return file;
}

// The twelve labels as the door form draws them, each at its row, column 11.
inline const std::string kDrawnLabels =
    "\x1b[5;11HMin Security Level  [     ]"
    "\x1b[6;11HDescription         [                                 ]"
    "\x1b[7;11HRemote Bat File     [            ]"
    "\x1b[8;11HBBS Type            [      ]"
    "\x1b[9;11HANSI Required (Y/N) [ ]"
    "\x1b[10;11HStart Time (HH:mm)  [     ]"
    "\x1b[11;11HEnd Time (HH:MM)    [     ]"
    "\x1b[12;11HMin Msg/Call Ratio  [     ]"
    "\x1b[13;11HUse User Name File? [ ]"
    "\x1b[14;11HUser-Name File Name [            ]"
    "\x1b[15;11HLocal Bat File      [            ]"
    "\x1b[16;11HLock Door (Y/N)?    [ ]";

class EditorTest : public ::testing::Test {
 protected:
  EditorTest() : p(fp.platform()), e(p) {}

  // Node 1 open with the given file content, as selectNode leaves it.
  void openNode(const std::string& bytes) {
    fp.dir.write("VELLIST1.DEF", bytes);
    e.nodeText = "1";
    e.doorMenuName = "VELLIST1.DEF";
    ASSERT_TRUE(e.doorMenu.open(p.files, e.doorMenuName).ok());
    ASSERT_TRUE(e.doorMenu.doorCount(&e.doorCount).ok());
  }

  // Runs one step of the editor with keys; an end of the program is caught.
  template <typename Step>
  bool runStep(Step step) {
    try {
      step();
      return true;
    } catch (const EditorEnd&) {
      return false;
    }
  }

  // The whole program with the keys typed so far; its lines for standard
  // error land in fp.errors.lines.
  int runWhole() {
    fp.console.output.clear();
    return runEditor(p, {});
  }

  std::string file() const { return fp.dir.read("VELLIST1.DEF"); }

  FakePlatform fp;
  Platform p;
  EditorRun e;
};

}  // namespace vel::testing

#endif  // VEL_EDITOR_EDITOR_TEST_SUPPORT_H
