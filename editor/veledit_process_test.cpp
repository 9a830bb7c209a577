// The built VELEDIT on a pseudo-terminal: a sysop's whole session with the
// screens compared row by row, the keys of several terminal types in both
// cursor-key modes, and the terminal restored on every exit.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>

#include "common/testing/fakes.h"
#include "common/testing/child_process.h"
#include "editor/veledit_session.h"

namespace vel {
namespace {

using testing::EditorSession;
using testing::TempDir;

using testing::kLastLabel;
using testing::kMenuSeen;

std::string arenaDoor() {
  return std::string("\x14\x00", 2) + "The Arena                        " + "ARENA.BAT   " +
         "DOORSY" + "Y" + "09:30" + "23:00" + std::string("\x00\x00\xc0\x3f", 4) + "N" +
         "ARENA.USR   " + "            " + "Y" + "          ";
}

TEST(VeleditProcess, ASysopCreatesANodeAndAddsListsEditsSortsAndDeletesADoor) {
  TempDir dir;
  EditorSession s(dir.path(), "xterm");

  ASSERT_TRUE(s.waitFor("to end maintenance: "));
  EXPECT_EQ(s.screen.rows(1, 13),
            "               The Velmora Door Menu Maintenance Program\n"
            "\n"
            "                           V2.0, January 1990\n"
            "\n"
            "             Lists, adds, edits, deletes and sorts the doors of a node\n"
            "\n"
            "                   In the door form F1 saves, ESC returns\n"
            "\n\n\n\n\n"
            "Enter node number to edit or <RETURN> to end maintenance:");
  s.typeLine("1");
  ASSERT_TRUE(s.waitFor("create it? "));
  EXPECT_EQ(s.screen.rows(13, 15),
            "Enter node number to edit or <RETURN> to end maintenance: 1\n"
            "\n"
            "That node does not currently exist.  Do you wish to create it?");
  s.typeLine("y");
  ASSERT_TRUE(s.waitFor(kMenuSeen));
  EXPECT_EQ(s.screen.rows(1, 19),
            "                         Velmora Door Menu Maintenance v2.0\n"
            "                         ---------------------------------\n"
            "\n"
            "                         1)  List Doors\n"
            "\n"
            "                         2)  Add a Door\n"
            "\n"
            "                         3)  Delete a Door\n"
            "\n"
            "                         4)  Edit a Door\n"
            "\n"
            "                         5)  Sort Doors by Description\n"
            "\n"
            "                         6)  Change Node\n"
            "\n"
            "                         7)  End Maintenance\n"
            "\n"
            "                         Enter Selection:\n");
  EXPECT_EQ(dir.read("VELLIST1.DEF"), "");

  // Add: every field typed, Up back to field 11, then the screen and F1.
  s.typeLine("2");
  ASSERT_TRUE(s.waitFor(kLastLabel));
  s.typeKeys("20\rThe Arena\rARENA.BAT\rdoorsy\ry\r9:30\r23:00\r1.5\rn\rARENA.USR\r\rY\x1b[A");
  // The Y of field 12 and the cursor back at field 11 come in one piece.
  ASSERT_TRUE(s.waitFor("Y\x1b[15;32H\x1b[?12l\x1b[?25h"));
  EXPECT_EQ(s.screen.rows(1, 17),
            "          F1=Save Screen           ADD A DOOR   ESC=Return to Menu\n"
            "                                   ----------\n"
            "\n"
            "\n"
            "          Min Security Level  [20   ]\n"
            "          Description         [The Arena                        ]\n"
            "          Remote Bat File     [ARENA.BAT   ]\n"
            "          BBS Type            [doorsy]\n"
            "          ANSI Required (Y/N) [y]\n"
            "          Start Time (HH:mm)  [9:30 ]\n"
            "          End Time (HH:MM)    [23:00]\n"
            "          Min Msg/Call Ratio  [1.5  ]\n"
            "          Use User Name File? [n]\n"
            "          User-Name File Name [ARENA.USR   ]\n"
            "          Local Bat File      [            ]\n"
            "          Lock Door (Y/N)?    [Y]\n");
  EXPECT_EQ(s.screen.cursorRow(), 15);
  EXPECT_EQ(s.screen.cursorColumn(), 32);
  s.typeKeys("\x1bOP");
  ASSERT_TRUE(s.waitFor(kMenuSeen));
  EXPECT_EQ(dir.read("VELLIST1.DEF"), arenaDoor());

  s.typeLine("1");
  ASSERT_TRUE(s.waitFor("Press <RETURN>: "));
  EXPECT_EQ(s.screen.rows(1, 7),
            "LIST DOORS FOR THIS NODE\n"
            "------------------------\n"
            "\n"
            "(  1)  The Arena\n"
            "\n"
            "Press <RETURN>:\n");
  s.typeLine("");
  ASSERT_TRUE(s.waitFor(kMenuSeen));

  s.typeLine("2");
  ASSERT_TRUE(s.waitFor(kLastLabel));
  s.typeKeys("\rAdventure\x1bOP");
  ASSERT_TRUE(s.waitFor(kMenuSeen));

  // Edit door 1: down to the bat file in both cursor-key modes, retype it.
  s.typeLine("4");
  ASSERT_TRUE(s.waitFor("for none: "));
  s.typeLine("1");
  ASSERT_TRUE(s.waitFor("\x1b[5;32H\x1b[?12l\x1b[?25h"));
  s.typeKeys("\x1bOB\x1b[BDUEL.BAT\r");
  ASSERT_TRUE(s.waitFor("\x1b[8;32H\x1b[?12l\x1b[?25h"));
  EXPECT_EQ(s.screen.rows(1, 8),
            "          F1=Save Screen          EDIT A DOOR   ESC=Return to Menu\n"
            "                                  -----------\n"
            "\n"
            "\n"
            "          Min Security Level  [ 20  ]\n"
            "          Description         [The Arena                        ]\n"
            "          Remote Bat File     [DUEL.BAT    ]\n"
            "          BBS Type            [DOORSY]");
  s.typeKeys("\x1bOP");
  ASSERT_TRUE(s.waitFor(kMenuSeen));
  std::string edited = arenaDoor();
  edited.replace(35, 12, "DUEL.BAT    ");
  const std::string adventure = std::string("\0\0", 2) + "Adventure" + std::string(53, ' ') +
                                std::string(4, '\0') + std::string(36, ' ');
  EXPECT_EQ(dir.read("VELLIST1.DEF"), edited + adventure);

  s.typeLine("5");
  ASSERT_TRUE(s.waitFor(kMenuSeen));
  EXPECT_EQ(dir.read("VELLIST1.DEF"), adventure + edited);

  s.typeLine("3");
  ASSERT_TRUE(s.waitFor("for none: "));
  s.typeLine("2");
  ASSERT_TRUE(s.waitFor("Delete This Door? "));
  EXPECT_EQ(s.screen.rows(1, 2),
            "          F1=Save Screen         DELETE A DOOR  ESC=Return to Menu\n"
            "                                 -------------");
  EXPECT_EQ(s.screen.rows(6, 7),
            "          Description         [The Arena                        ]\n"
            "          Remote Bat File     [DUEL.BAT    ]");
  EXPECT_EQ(s.screen.rows(17, 21), "\n\n\n          Delete This Door?\n");
  EXPECT_EQ(s.screen.cursorRow(), 20);
  EXPECT_EQ(s.screen.cursorColumn(), 29);
  s.typeLine("y");
  ASSERT_TRUE(s.waitFor(kMenuSeen));
  EXPECT_EQ(dir.read("VELLIST1.DEF"), adventure);
  EXPECT_FALSE(dir.exists("TE$$1.MP"));

  s.typeLine("7");
  EXPECT_EQ(s.finish(), 0);
  EXPECT_TRUE(s.terminalRestored());
}

// The door of one-door test files: security 10, "ONE", the rest blank.
std::string oneDoor() {
  return std::string("\x0a\x00", 2) + "ONE" + std::string(59, ' ') + std::string(4, '\0') +
         std::string(36, ' ');
}

// Opens node 1 and goes through menu item 4 into the form of door 1.
void editDoorOne(EditorSession& s) {
  ASSERT_TRUE(s.openNode("1"));
  s.typeLine("4");
  ASSERT_TRUE(s.waitFor("for none: "));
  s.typeLine("1");
  ASSERT_TRUE(s.waitFor(kLastLabel));
}

// A door record of a hand-made file whose description and batch name hold
// control bytes: the list and the form show them made visible (a raw ESC [2J
// would clear the screen, a raw CR LF break the line), and the door is
// written back as stored when only another field is typed.
TEST(VeleditProcess, ControlBytesOfADoorRecordAreShownVisible) {
  std::string door = oneDoor();
  door.replace(2, 17, std::string("AB\r\nCD\x1b[2J\x07\x9b" "EF\0GH", 17));
  door.replace(35, 8, std::string("X\rY\x7f.BAT", 8));
  TempDir dir;
  dir.write("VELLIST1.DEF", door);
  EditorSession s(dir.path(), "xterm");
  ASSERT_TRUE(s.openNode("1"));
  s.typeLine("1");
  ASSERT_TRUE(s.waitFor("Press <RETURN>: "));
  EXPECT_EQ(s.screen.rows(1, 6),
            "LIST DOORS FOR THIS NODE\n"
            "------------------------\n"
            "\n"
            "(  1)  AB^M^JCD^[[2J^GM-^[EF^@GH\n"
            "\n"
            "Press <RETURN>:");
  s.typeLine("");
  ASSERT_TRUE(s.waitFor(kMenuSeen));
  s.typeLine("4");
  ASSERT_TRUE(s.waitFor("for none: "));
  s.typeLine("1");
  ASSERT_TRUE(s.waitFor("\x1b[5;32H\x1b[?12l\x1b[?25h"));
  EXPECT_EQ(s.screen.rows(1, 8),
            "          F1=Save Screen          EDIT A DOOR   ESC=Return to Menu\n"
            "                                  -----------\n"
            "\n"
            "\n"
            "          Min Security Level  [ 10  ]\n"
            "          Description         [AB^M^JCD^[[2J^GM-^[EF^@GH        ]\n"
            "          Remote Bat File     [X^MY^?.BAT  ]\n"
            "          BBS Type            [      ]");
  s.typeKeys("20\x1bOP");
  ASSERT_TRUE(s.waitFor(kMenuSeen));
  std::string kept = door;
  kept[0] = 20;
  EXPECT_EQ(dir.read("VELLIST1.DEF"), kept);
  s.typeLine("7");
  EXPECT_EQ(s.finish(), 0);
}

TEST(VeleditProcess, FormKeysWorkOnEachTerminalInBothCursorKeyModes) {
  struct Case {
    const char* term;
    const char* f1;  // what the terminal sends for F1
  } cases[] = {{"xterm", "\x1bOP"}, {"screen", "\x1bOP"}, {"tmux-256color", "\x1bOP"},
               {"linux", "\x1b[[A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    if (!testing::haveTerminalDescription(c.term)) continue;
    TempDir dir;
    dir.write("VELLIST1.DEF", oneDoor());
    EditorSession s(dir.path(), c.term);
    editDoorOne(s);
    // Down, Down, Up: field 2; the description; Up, Up: field 12; F1.
    s.typeKeys(std::string("\x1b[B\x1bOB\x1bOATWO\x1b[A\x1bOAy") + c.f1);
    ASSERT_TRUE(s.waitFor(kMenuSeen));
    EXPECT_EQ(dir.read("VELLIST1.DEF"), std::string("\x0a\x00", 2) + "TWO" + std::string(59, ' ') +
                                            std::string(4, '\0') + std::string(25, ' ') + "y" +
                                            std::string(10, ' '));
    s.typeLine("7");
    EXPECT_EQ(s.finish(), 0);
    EXPECT_TRUE(s.terminalRestored());
  }
}

TEST(VeleditProcess, ALoneEscapeLeavesTheFormWithoutWriting) {
  TempDir dir;
  dir.write("VELLIST1.DEF", oneDoor());
  EditorSession s(dir.path(), "xterm");
  editDoorOne(s);
  s.typeKeys("99\rNEW\x1b");
  ASSERT_TRUE(s.waitFor(kMenuSeen));
  EXPECT_EQ(dir.read("VELLIST1.DEF"), oneDoor());
  s.typeLine("7");
  EXPECT_EQ(s.finish(), 0);
}

TEST(VeleditProcess, ASignalInTheFormRestoresTheTerminal) {
  TempDir dir;
  dir.write("VELLIST1.DEF", "");
  EditorSession s(dir.path(), "xterm");
  ASSERT_TRUE(s.openNode("1"));
  s.typeLine("2");
  ASSERT_TRUE(s.waitFor(kLastLabel));
  s.typeKeys("5");
  ASSERT_TRUE(s.waitFor("5"));
  ::kill(s.pid(), SIGTERM);
  EXPECT_EQ(s.finish(), 128 + SIGTERM);
  EXPECT_TRUE(s.terminalRestored());
  EXPECT_EQ(dir.read("VELLIST1.DEF"), "");
}

TEST(VeleditProcess, TheFailureReportAndItsLineOnStandardError) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("VELLIST1.DEF"));
  EditorSession s(dir.path(), "xterm");
  ASSERT_TRUE(s.waitFor("to end maintenance: "));
  s.typeLine("1");
  EXPECT_EQ(s.finish(), 1);
  EXPECT_EQ(s.screen.rows(13, 17),
            "Enter node number to edit or <RETURN> to end maintenance: 1\n"
            "\n"
            "ERROR:  75\n"
            "IN LINE:  0\n"
            "VELEDIT: VELLIST1.DEF: path/file access error (Is a directory)");
  EXPECT_TRUE(s.terminalRestored());
}

TEST(VeleditProcess, TheEndOfPipedInputInTheFormEndsTheProgramWithoutWriting) {
  TempDir dir;
  const testing::ProgramResult r = testing::runWithInput(
      {.argv = {VELEDIT_PATH}, .dir = dir.path()}, "1\ry\r2\r5\rARENA");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(dir.read("VELLIST1.DEF"), "");
}

}  // namespace
}  // namespace vel
