// VELUPGRD's run: three questions, the guards against a wrong step, and the
// conversion of the door menu file and the node configuration's seventh line.
#include "upgrade/upgrade.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/distribution_notice.h"
#include "common/door_menu_file.h"
#include "common/field_reader.h"
#include "common/node_config.h"
#include "common/number_text.h"
#include "common/plain_text.h"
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

// The node number, asked until it is letters and digits only: the node text
// is part of file names, where a path, a drive or a control byte would name
// another file than the node's. False when the input has ended.
bool askNodeText(Platform& p, std::string* nodeText) {
  for (;;) {
    writeLine(p.console, "");
    if (!ask(p, "Node number to convert:", nodeText)) return false;
    if (isNodeText(*nodeText)) return true;
    writeLine(p.console, "");
    writeLine(p.console, "A node number is letters and digits only, such as 1 or 01.");
  }
}

void showTitle(Console& console) {
  clearScreen(console);
  writeLine(console, std::string(18, ' ') + "The Velmora Door Menu Upgrade Program");
  writeLine(console, "");
  writeLine(console, std::string(28, ' ') + "V1.0, January 1990");
  writeLine(console, "");
  writeLine(console, "     Brings a node's door menu and configuration up to the new release.");
  writeLine(console, "");
  writeLine(console, "     " + std::string(kDistributionNotice));
  writeLine(console, "");
  writeLine(console, "");
  writeLine(console, "");
  writeLine(console, "");
}

// The files of one node's conversion.
struct NodeFiles {
  explicit NodeFiles(const std::string& nodeText)
      : node(nodeText),
        doorMenu(doorMenuFileName(nodeText)),
        nodeConfig(nodeConfigFileName(nodeText)),
        nodeConfigWork(nodeConfigWorkFileName(nodeConfig)),
        backup(doorMenuBackupFileName(doorMenu)) {}
  std::string node, doorMenu, nodeConfig, nodeConfigWork, backup;
};

// The six values of the previous release's node configuration (lines 1, 3
// and 4 whole, commas included) and whether a seventh line follows them.
struct PreviousConfig {
  std::string batchName, title, messagesPath;
  float logType = 0, nodeCount = 0, ratioExemptSecurity = 0;
  bool hasSeventhLine = false;
};

PreviousConfig readPreviousConfig(FileSystem& fs, const std::string& name) {
  std::string bytes;
  check(readWholeFile(fs, name, &bytes));
  FieldReader in(std::move(bytes));
  PreviousConfig c;
  int line = 0;
  for (Status s : {in.readLine(&c.batchName), in.readNumber(&c.logType), in.readLine(&c.title),
                   in.readLine(&c.messagesPath), in.readNumber(&c.nodeCount),
                   in.readNumber(&c.ratioExemptSecurity)}) {
    ++line;
    if (s.ok()) continue;
    if (s.reason().empty())
      s = s.withReason("the file ends before line " + std::to_string(line) +
                       "; a node configuration to convert has six lines");
    check(s.withName(name));
  }
  std::string seventh;
  c.hasSeventhLine = in.readLine(&seventh).ok();
  return c;
}

// The door menu file in the current layout, built from the previous one.
std::string convertedDoorMenu(const std::string& previous) {
  std::string out;
  const int64_t slots = previousSlotCount(previous.size());
  for (int64_t n = 1; n <= slots; ++n) {
    const size_t at = static_cast<size_t>(n - 1) * kPreviousSlotSize;
    const auto slot = std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(previous.data()) + at,
        std::min<size_t>(kPreviousSlotSize, previous.size() - at));
    const auto record = convertPreviousDoor(slot);
    out.append(reinterpret_cast<const char*>(record.data()), record.size());
  }
  return out;
}

// A run that was stopped after its door menu file was renamed into place has
// left the seven-line node configuration whole in VELNODE<n>.$$$ and the
// previous door menu file whole in VELLIST<n>.OLD: the door menu file then
// holds exactly the conversion of VELLIST<n>.OLD. True when that is so; the
// conversion is then finished by putting the seven lines in place. Reads
// only.
bool isStoppedConversion(FileSystem& fs, const NodeFiles& files) {
  if (!existsOrRaise(fs, files.nodeConfigWork) || !existsOrRaise(fs, files.backup)) return false;
  std::string work, backup, doors;
  check(readWholeFile(fs, files.nodeConfigWork, &work));
  FieldReader in(work);
  std::string line;
  for (int n = 1; n <= 7; ++n) {
    if (!in.readLine(&line).ok()) return false;  // not the whole seven lines
  }
  check(readWholeFile(fs, files.backup, &backup));
  if (!existsOrRaise(fs, files.doorMenu)) return false;
  check(readWholeFile(fs, files.doorMenu, &doors));
  return !backup.empty() && doors == convertedDoorMenu(backup);
}

void finishStoppedConversion(FileSystem& fs, Console& console, const NodeFiles& files) {
  writeLine(console, "Completing the stopped conversion of node " + files.node + ": " +
                         files.doorMenu + " is converted, " + files.nodeConfig +
                         " gets its seventh line.");
  check(fs.rename(files.nodeConfigWork, files.nodeConfig));
}

// A node's files as the conversion reads them, and why the node is not to be
// converted (empty when it is): its node configuration has a seventh line
// (the node is converted already), or it has no door to convert. The node
// configuration is read first; a missing or short one raises ProgramFailure.
struct NodeReading {
  PreviousConfig config;
  std::string previous;  // the previous door menu file
  std::string refusal;
};

NodeReading readNode(FileSystem& fs, const NodeFiles& files) {
  NodeReading r;
  r.config = readPreviousConfig(fs, files.nodeConfig);
  if (r.config.hasSeventhLine) {
    r.refusal = files.nodeConfig + " has a seventh line: node " + files.node +
                " is already converted. Nothing was changed.";
    return r;
  }
  if (existsOrRaise(fs, files.doorMenu)) check(readWholeFile(fs, files.doorMenu, &r.previous));
  if (previousSlotCount(r.previous.size()) < 1)
    r.refusal = files.doorMenu + " is missing or empty: there is nothing to convert.";
  return r;
}

// Converts the node read: the previous door menu file is kept whole as
// VELLIST<n>.OLD, the new one written in full to TE$$<n>.MP2 and the seven-line
// configuration to VELNODE<n>.$$$, each made durable; then the door menu
// file and the configuration are renamed into place in that order. Killed
// anywhere, the node has its old files, or its converted door menu file with
// the seven lines waiting in VELNODE<n>.$$$, which the next run puts in
// place.
void convertNode(FileSystem& fs, const NodeFiles& files, const NodeReading& node,
                 const std::string& useShell) {
  const PreviousConfig& config = node.config;
  const std::string& previous = node.previous;
  check(writeWholeFileDurably(fs, files.backup, previous));
  const std::string work = upgradeWorkFileName(files.node);
  check(writeWholeFileDurably(fs, work, convertedDoorMenu(previous)));
  TextWriter out;
  check(out.create(fs, files.nodeConfigWork));
  for (const std::string& line :
       {config.batchName, printedNumber(config.logType), config.title, config.messagesPath,
        printedNumber(config.nodeCount), printedNumber(config.ratioExemptSecurity), useShell}) {
    check(out.line(line));
  }
  check(out.sync());
  check(out.close());
  check(fs.rename(work, files.doorMenu));
  check(fs.rename(files.nodeConfigWork, files.nodeConfig));
}

}  // namespace

std::string upgradeWorkFileName(const std::string& nodeText) { return "TE$$" + nodeText + ".MP2"; }

std::string nodeConfigWorkFileName(const std::string& nodeConfigName) {
  const size_t dot = nodeConfigName.rfind('.');
  return nodeConfigName.substr(0, dot) + ".$$$";
}

std::string doorMenuBackupFileName(const std::string& doorMenuName) {
  const size_t dot = doorMenuName.rfind('.');
  return doorMenuName.substr(0, dot) + ".OLD";
}

int runUpgrade(Platform& platform, const std::vector<std::string>& /*args*/) {
  Console& console = platform.console;
  FileSystem& fs = platform.files;
  // Answers piped from a file that stops short convert nothing: a script
  // must not take that for a converted node.
  auto answersEnded = [&] {
    console.flush();
    platform.errors.writeLine(
        "VELUPGRD: the answers ended before the last question; nothing was converted");
    return 1;
  };
  try {
    showTitle(console);
    writeLine(console, "You are about to convert the files from Velporta v3.3 to v4.0.");
    writeLine(console, "");
    std::string answer;
    if (!ask(platform, "Do you wish to do this?", &answer)) return answersEnded();
    if (upperCase(answer) != "Y") return 0;

    std::string nodeText;
    if (!askNodeText(platform, &nodeText)) return answersEnded();

    // The node is looked at as soon as its number is known: a stopped
    // conversion is finished at once (its seventh line is written already),
    // and a node that is converted already or has nothing to convert is
    // refused before the next question. This first look only reads, so a
    // node that is refused gets no lock file.
    const NodeFiles files(upperCase(nodeText));
    auto refused = [&](const NodeReading& node) {
      if (node.refusal.empty()) return false;
      writeLine(console, node.refusal);
      console.flush();
      return true;
    };
    if (!isStoppedConversion(fs, files) && refused(readNode(fs, files))) return 1;

    // From here on the node is held against VELEDIT and a second VELUPGRD;
    // what is changed is decided from the files as they are under the hold.
    std::unique_ptr<File> hold;
    check(holdNode(fs, files.node, &hold));
    if (!hold) {
      writeLine(console, "Node " + files.node +
                             " is open in VELEDIT or another VELUPGRD. Nothing was changed.");
      console.flush();
      return 1;
    }
    if (isStoppedConversion(fs, files)) {
      finishStoppedConversion(fs, console, files);
    } else {
      writeLine(console, "");
      if (!ask(platform, "Do you wish to shell when calling the doors (Y/N)?", &answer))
        return answersEnded();
      // N or NO in any case turns the shell off; everything else keeps it on.
      const std::string useShell = useShellFromAnswer(answer);
      // Read again after the question: the files as they are now are the
      // ones converted.
      const NodeReading node = readNode(fs, files);
      if (refused(node)) return 1;
      convertNode(fs, files, node, useShell);
    }
    writeLine(console, "The previous door menu file is kept as " + files.backup + ".");
    writeLine(console, "Conversion finished properly.");
    return 0;
  } catch (const ProgramFailure& failure) {
    writeLine(console, failure.status.platformMessage());
    console.flush();
    platform.errors.writeLine(failureLine("VELUPGRD", failure.status));
    return 1;
  }
}

}  // namespace vel
