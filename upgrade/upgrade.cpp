// VELUPGRD's run: three questions, the door menu file conversion, the node
// configuration's seventh line.
#include "upgrade/upgrade.h"

#include <string_view>

#include "common/byte_codec.h"
#include "common/field_reader.h"
#include "common/node_config.h"
#include "common/record_file.h"
#include "common/text_file.h"
#include "upgrade/previous_door.h"

namespace vel {
namespace {

// The prompt, one blank, and the typed line without the blanks around it.
// False when the input has ended.
bool ask(Platform& p, std::string_view prompt, std::string* answer) {
  p.console.write(prompt);
  p.console.write(" ");
  std::string typed;
  if (!p.keyboard.readLine(&typed)) return false;
  *answer = trim(typed);
  return true;
}

void showTitle(Console& console) {
  clearScreen(console);
  writeLine(console, std::string(18, ' ') + "The Velmora Door Menu Upgrade Program");
  writeLine(console, "");
  writeLine(console, std::string(28, ' ') + "V1.0, January 1990");
  writeLine(console, "");
  writeLine(console, "     Brings a node's door menu and configuration up to the new release.");
  writeLine(console, "");
  writeLine(console, "     Shareware: your support keeps The Velmora door menu growing.");
  writeLine(console, "");
  writeLine(console, "");
  writeLine(console, "");
  writeLine(console, "");
}

// Converts the previous door menu file into the current layout. The new
// file is written in full to TE$$.MP2, made durable, and then renamed over
// the door menu file in one step, so that an interruption leaves either the
// old file or the whole new one. False when the file holds no slot.
bool convertDoorMenu(FileSystem& fs, const std::string& doorMenuName) {
  RecordFile previous;
  check(previous.open(fs, doorMenuName, kPreviousSlotSize));
  RecordFile converted;
  check(converted.create(fs, kUpgradeTempFile, kDoorRecordSize));

  uint64_t length = 0;
  check(previous.fileLength(&length));
  const int64_t slots = previousSlotCount(length);
  if (slots < 1) return false;

  std::vector<uint8_t> slot;
  for (int64_t n = 1; n <= slots; ++n) {
    check(previous.read(n, &slot));
    check(converted.write(n, convertPreviousDoor(slot)));
  }
  check(converted.sync());
  converted.close();
  previous.close();
  check(fs.rename(kUpgradeTempFile, doorMenuName));
  return true;
}

// Reads the six values of the previous node configuration (lines 1, 3 and 4
// whole, commas included) and writes them back with useShell as line 7. A
// seventh line already there is replaced.
void extendNodeConfig(FileSystem& fs, const std::string& name, const std::string& useShell) {
  std::string bytes;
  check(readWholeFile(fs, name, &bytes));
  FieldReader in(std::move(bytes));
  std::string batchName, title, messagesPath;
  float logType = 0, nodeCount = 0, ratioExemptSecurity = 0;
  for (Status s : {in.readLine(&batchName), in.readNumber(&logType), in.readLine(&title),
                   in.readLine(&messagesPath), in.readNumber(&nodeCount),
                   in.readNumber(&ratioExemptSecurity)}) {
    if (!s.ok()) raiseFailure(s.code(), name);
  }

  // The seven lines go to a work file first, which then replaces the node
  // configuration in one step: an interruption leaves the old six lines.
  const std::string work = nodeConfigWorkFileName(name);
  TextWriter out;
  check(out.create(fs, work));
  for (const std::string& line : {batchName, numberLine(logType), title, messagesPath,
                                  numberLine(nodeCount), numberLine(ratioExemptSecurity),
                                  useShell}) {
    check(out.line(line));
  }
  check(out.sync());
  check(out.close());
  check(fs.rename(work, name));
}

}  // namespace

std::string nodeConfigWorkFileName(const std::string& nodeConfigName) {
  const size_t dot = nodeConfigName.rfind('.');
  return nodeConfigName.substr(0, dot) + ".$$$";
}

int runUpgrade(Platform& platform, const std::vector<std::string>& /*args*/) {
  Console& console = platform.console;
  try {
    showTitle(console);
    writeLine(console, "You are about to convert the files from Velporta v3.3 to v4.0.");
    writeLine(console, "");
    std::string answer;
    if (!ask(platform, "Do you wish to do this?", &answer)) return 0;
    if (upperCase(answer) != "Y") return 0;

    writeLine(console, "");
    std::string nodeText;
    if (!ask(platform, "Node number to convert:", &nodeText)) return 0;

    writeLine(console, "");
    if (!ask(platform, "Do you wish to shell when calling the doors (Y/N)?", &answer)) return 0;
    // Only the exact upper-case N turns the shell off; "n" keeps it on.
    const std::string useShell = answer == "N" ? "N" : "Y";

    nodeText = upperCase(nodeText);
    if (!convertDoorMenu(platform.files, doorMenuFileName(nodeText))) return 0;
    extendNodeConfig(platform.files, nodeConfigFileName(nodeText), useShell);
    writeLine(console, "Conversion finished properly.");
    return 0;
  } catch (const ProgramFailure& failure) {
    writeLine(console, failure.status.platformMessage());
    console.flush();
    return 1;
  }
}

}  // namespace vel
