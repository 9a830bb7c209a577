// The built VELEDIT over damaged door menu files, damaged answers and a full
// disk: each row checks the exit status, the end of what it wrote (the
// failure report and its line on standard error), and every file of the
// doors directory whole. No row may crash or hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/testing/child_process.h"
#include "common/testing/fakes.h"

namespace vel {
namespace {

// A door with the description given, security 10, the rest blank.
std::string door(const std::string& description) {
  return std::string("\x0a\x00", 2) + description + std::string(62 - description.size(), ' ') +
         std::string(4, '\0') + std::string(36, ' ');
}

// Doors "DOOR A" ... in order, or from the last letter back.
std::string doors(int n, bool reversed = false) {
  std::string s;
  for (int i = 0; i < n; ++i)
    s += door("DOOR " + std::string(1, static_cast<char>(reversed ? 'A' + n - 1 - i : 'A' + i)));
  return s;
}

// A trailing part record of 60 bytes: counted as a door; it ends inside the
// end time.
const std::string kFragment = std::string("\x05\x00", 2) + "AAA" + std::string(30, ' ') +
                              "A.BAT       " + "DOORSY" + "Y" + "09:30" + "2";

const std::string kFragmentWhole =
    kFragment + std::string(4, ' ') + std::string(4, '\0') + std::string(36, ' ');

// A node text refused, and the node asked for again.
const std::string kNodeRefused =
    "A node number is letters and digits only, such as 1 or 01.\r\n\r\n"
    "Enter node number to edit or <RETURN> to end maintenance: ";

// The end of the main menu, waiting for a selection.
const std::string kMenuEnd =
    "7)  End Maintenance\r\n\r\n" + std::string(25, ' ') + "Enter Selection: ";

struct EditorResult {
  int exitStatus;
  std::string output;
};

EditorResult runVeledit(const testing::TempDir& dir, const std::string& input, int fileBlocks) {
  testing::ChildOptions o;
  o.argv = {VELEDIT_PATH};
  if (fileBlocks >= 0) o.fileSizeLimit = 512LL * fileBlocks;
  o.dir = dir.path();
  const testing::ProgramResult r = testing::runWithInput(o, input);
  return {r.exitStatus, r.output};
}

TEST(VeleditDamagedInput, DamagedFilesAnswersAndDisks) {
  const std::string longLine(100000, '7');
  const std::string binary("\x01\x1b[2J\xfe\xff\x80\x07", 9);
  struct Row {
    const char* what;
    std::map<std::string, std::string> before;  // "<dir>": a directory
    std::string input;
    int exitStatus;
    std::string outputEnd;                     // the last bytes written
    std::map<std::string, std::string> after;  // every file afterwards
    int fileBlocks = -1;
    std::string shownLine = {};  // a whole line written on the way, when given
  } rows[] = {
      {"a part record is listed as a door", {{"VELLIST1.DEF", door("ONE") + kFragment}}, "1\r1\r",
       0, "(  1)  ONE" + std::string(30, ' ') + "\r\n(  2)  AAA" + std::string(30, ' ') +
              "\r\n\r\nPress <RETURN>: ",
       {{"VELLIST1.DEF", door("ONE") + kFragment}}},
      // The part record comes out whole: blanks and zeros after its 60 bytes.
      {"a part record sorted", {{"VELLIST1.DEF", door("ONE") + kFragment}}, "1\r5\r", 0, kMenuEnd,
       {{"VELLIST1.DEF", kFragmentWhole + door("ONE")}}},
      {"a part record kept by a delete", {{"VELLIST1.DEF", door("ONE") + kFragment}},
       "1\r3\r1\ry\r", 0, kMenuEnd, {{"VELLIST1.DEF", kFragmentWhole}}},
      {"a fragment of 3 bytes is no door and stays", {{"VELLIST1.DEF", door("ONE") + "XYZ"}},
       "1\r5\r", 0, kMenuEnd, {{"VELLIST1.DEF", door("ONE") + "XYZ"}}},
      {"an empty file", {{"VELLIST1.DEF", ""}}, "1\r1\r", 0, kMenuEnd,
       {{"VELLIST1.DEF", ""}}, -1, "There are no doors for this node yet."},
      {"an empty file: delete and sort", {{"VELLIST1.DEF", ""}}, "1\r3\r5\r", 0, kMenuEnd,
       {{"VELLIST1.DEF", ""}}},
      // Descriptions are listed with their control bytes made visible, kept
      // as stored, and sorted by their byte values.
      {"binary bytes in descriptions are listed", {{"VELLIST1.DEF", door("ZED") + door(binary)}},
       "1\r1\r", 0,
       "(  1)  ZED" + std::string(30, ' ') + "\r\n(  2)  ^A^[[2J\xfe\xffM-^@^G" +
           std::string(18, ' ') + "\r\n\r\nPress <RETURN>: ",
       {{"VELLIST1.DEF", door("ZED") + door(binary)}}},
      {"binary bytes in descriptions are sorted", {{"VELLIST1.DEF", door("ZED") + door(binary)}},
       "1\r5\r", 0, kMenuEnd, {{"VELLIST1.DEF", door(binary) + door("ZED")}}},
      // Node texts that would name other files: refused, the node asked
      // again, nothing created; with a directory VELLIST1 there, a path
      // through it cannot escape the doors directory.
      {"a node text naming a directory", {{"VELLIST1", "<dir>"}}, "1/../../escaped\r", 0,
       kNodeRefused, {{"VELLIST1", "<dir>"}}},
      {"a node text with a drive letter", {}, "C:1\r", 0, kNodeRefused, {}},
      {"a node text with a backslash", {}, "\\x\r", 0, kNodeRefused, {}},
      {"a node text with a NUL byte", {}, std::string("1\0\r", 3), 0, kNodeRefused, {}},
      {"a node text with a control sequence", {}, "1\x1b[2J\r", 0, kNodeRefused, {}},
      {"a node text of 100,000 characters", {}, longLine + "\r", 1,
       "ERROR:  64 \r\nIN LINE:  0 \r\nVELEDIT: VELLIST" + longLine +
           ".DEF: bad file name (File name too long)\n",
       {}},
      {"a directory where the door menu file goes", {{"VELLIST1.DEF", "<dir>"}}, "1\r", 1,
       "ERROR:  75 \r\nIN LINE:  0 \r\nVELEDIT: VELLIST1.DEF: path/file access error (Is a "
       "directory)\n",
       {{"VELLIST1.DEF", "<dir>"}}},
      // Under a limit of 512 bytes: the sixth door would start at byte 520.
      {"a full disk during an add", {{"VELLIST1.DEF", doors(5)}}, "1\r2\r\rNEW\x1bOP", 1,
       "ERROR:  61 \r\nIN LINE:  0 \r\nVELEDIT: VELLIST1.DEF: disk full (File too large)\n",
       {{"VELLIST1.DEF", doors(5)}}, 1},
      // The nine doors left need 936 bytes of TE$$1.MP.
      {"a full disk during a delete", {{"VELLIST1.DEF", doors(10)}}, "1\r3\r1\ry\r", 1,
       "ERROR:  61 \r\nIN LINE:  0 \r\nVELEDIT: TE$$1.MP: disk full (File too large)\n",
       {{"VELLIST1.DEF", doors(10)}}, 1},
      {"a full disk during a sort", {{"VELLIST1.DEF", doors(10, true)}, {"TE$$1.MP", "OLD"}},
       "1\r5\r", 1, "ERROR:  61 \r\nIN LINE:  0 \r\nVELEDIT: TE$$1.MP: disk full (File too large)\n",
       {{"VELLIST1.DEF", doors(10, true)}}, 1},
      {"a selection of 100,000 characters", {{"VELLIST1.DEF", door("ONE")}},
       "1\r" + longLine + "\r7\r", 0, kMenuEnd + "7\r\n", {{"VELLIST1.DEF", door("ONE")}}},
      {"a field of 100,000 characters left with ESC", {{"VELLIST1.DEF", door("ONE")}},
       "1\r4\r1\r" + longLine + "\x1b", 0, kMenuEnd, {{"VELLIST1.DEF", door("ONE")}}},
      {"input ending in the edit form", {{"VELLIST1.DEF", door("ONE")}}, "1\r4\r1\r99\rNEW", 0,
       "NEW", {{"VELLIST1.DEF", door("ONE")}}},
      {"input ending in the add form", {{"VELLIST1.DEF", door("ONE")}}, "1\r2\r5\rARENA", 0,
       "ARENA", {{"VELLIST1.DEF", door("ONE")}}},
      {"input ending at the delete question", {{"VELLIST1.DEF", door("ONE")}}, "1\r3\r1\r", 0,
       "Delete This Door? ", {{"VELLIST1.DEF", door("ONE")}}},
      {"input ending at the create question", {}, "1\r", 0,
       "That node does not currently exist.  Do you wish to create it? ", {}},
      // The lock file of a node that was opened stays, empty.
      {"a lock file left by an earlier run", {{"VELLIST1.DEF", door("ONE")}, {"VELLIST1.LCK", ""}},
       "1\r7\r", 0, kMenuEnd + "7\r\n", {{"VELLIST1.DEF", door("ONE")}}},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.what);
    testing::TempDir dir;
    for (const auto& [name, bytes] : row.before) {
      if (bytes == "<dir>") std::filesystem::create_directory(dir.file(name));
      else dir.write(name, bytes);
    }
    const EditorResult r = runVeledit(dir, row.input, row.fileBlocks);
    ASSERT_NE(r.exitStatus, -1) << "killed or crashed";
    EXPECT_EQ(r.exitStatus, row.exitStatus);
    ASSERT_GE(r.output.size(), row.outputEnd.size());
    EXPECT_EQ(r.output.substr(r.output.size() - row.outputEnd.size()), row.outputEnd);
    if (!row.shownLine.empty()) {
      EXPECT_NE(r.output.find("\r\n" + row.shownLine + "\r\n"), std::string::npos) << row.shownLine;
    }
    // A node that was opened keeps its lock file, empty.
    std::map<std::string, std::string> after = row.after;
    if (row.input.starts_with("1\r") && row.after.count("VELLIST1.DEF") &&
        row.after.at("VELLIST1.DEF") != "<dir>")
      after["VELLIST1.LCK"] = "";
    EXPECT_EQ(dir.files(), after);
  }
}

}  // namespace
}  // namespace vel
