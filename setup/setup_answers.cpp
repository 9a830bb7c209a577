// The set-up dialogue: credits, confirmation and the eighteen questions.
#include "setup/setup_answers.h"

#include <string_view>

#include "common/distribution_notice.h"
#include "common/door_menu_file.h"
#include "common/field_reader.h"
#include "common/node_config.h"
#include "common/number_text.h"

namespace vel {
namespace {

// Nineteen lines, so that the credits and the confirmation fill one screen.
// The last two tell what the batch name question's example cannot: DOORS.BAT
// serves one node only, since every node needs a door batch file of its own.
const std::string kCredits[] = {
    "                     The Velmora Door Menu Set-up Program",
    "                                 Version 4.0",
    "",
    "  This program asks the questions that set up one node of the door menu",
    "  and then writes the node's configuration file, the door batch files in",
    "  the RBBS directory and in this directory, TEST.BAT with DORINFO0.DEF for",
    "  a local test visit, and the door lock file VELLATCH.",
    "",
    "  " + std::string(kDistributionNotice),
    "  New releases travel from board to board the same way: ask the sysop",
    "  of the board this copy came from.",
    "",
    "  Questions, bug reports and ideas:",
    "",
    "          The Velmora's Lair BBS",
    "          leave a comment to the sysop, or send mail to SYSOP",
    "",
    "  Run this program once for every node, from the doors directory, and give",
    "  every node a door batch file of its own: DOORS1.BAT, DOORS2.BAT, ...",
};

class Dialogue {
 public:
  explicit Dialogue(Platform& p) : p_(p) {}

  void line(std::string_view text) { writeLine(p_.console, text); }

  // The prompt, one blank, and the answer typed behind it as one input field:
  // blanks around it dropped, double quotes around a text that holds commas.
  // False when the input has ended.
  bool askText(std::string_view prompt, std::string* answer) {
    p_.console.write(prompt);
    p_.console.write(" ");
    std::string typed;
    if (!p_.keyboard.readLine(&typed)) return false;
    FieldReader field(typed);
    if (!field.readText(answer).ok()) answer->clear();
    return true;
  }

  // The node number, asked until it is letters and digits only: it goes into
  // every per-node file name, where a path, a drive or a control byte would
  // name another file than the node's.
  bool askNodeNumber(std::string* answer) {
    for (;;) {
      line("");
      if (!askText("Node number to initialize:", answer)) return false;
      if (isNodeText(*answer)) return true;
      line("");
      line("A node number is letters and digits only, such as 1 or 01.");
    }
  }

  // A whole number for a signed 16-bit field; anything else is asked again.
  bool askNumber(std::string_view prompt, int* value) {
    for (;;) {
      p_.console.write(prompt);
      p_.console.write(" ");
      std::string typed;
      if (!p_.keyboard.readLine(&typed)) return false;
      if (parseInt16(typed, value)) return true;
      line("Please type a whole number from -32768 to 32767.");
    }
  }

 private:
  Platform& p_;
};

}  // namespace

SetupChoice askSetupAnswers(Platform& platform, SetupAnswers* a) {
  Dialogue d(platform);
  clearScreen(platform.console);
  for (const std::string& text : kCredits) d.line(text);

  d.line("");
  d.line("");
  d.line("");
  d.line("You are about to initialize 'The Velmora's lair' menu system.");
  d.line("");
  std::string confirm;
  if (!d.askText("Do you wish to do this?", &confirm)) return SetupChoice::kEnded;
  if (confirm.empty() || (confirm[0] != 'Y' && confirm[0] != 'y')) return SetupChoice::kDeclined;

  if (!d.askNodeNumber(&a->nodeNumber)) return SetupChoice::kEnded;

  d.line("");
  d.line("Enter the name of the 'bat' file that RBBS will use to call the menu");
  if (!d.askText("program (ex: DOORS.BAT):", &a->doorBatchName)) return SetupChoice::kEnded;

  d.line("");
  d.line("Select the type of door log you wish to use:");
  d.line("       0) No log");
  d.line("       1) Abbreviated log");
  d.line("       2) Standard log");
  if (!d.askNumber("Selection:", &a->logType)) return SetupChoice::kEnded;

  d.line("");
  std::string shell;
  if (!d.askText("Do you wish to call the door in a shell (Y/N)", &shell)) return SetupChoice::kEnded;
  // N or NO in any case turns the shell off; everything else keeps it on.
  a->useShell = useShellFromAnswer(shell);

  // Each of these is a blank line and one prompt.
  struct TextQuestion {
    std::string_view prompt;
    std::string* answer;
  };
  const TextQuestion texts[] = {
      {"Enter the title of the doors area (ex: ARENAS FOR THE BRAVE):", &a->doorsTitle},
      {"Enter the drive & path your RBBS software is on (ex: C:\\RBBS):", &a->rbbsPath},
      {"Enter the name of your main messages file (ex: MESSAGES):", &a->messagesFile},
  };
  for (const TextQuestion& q : texts) {
    d.line("");
    if (!d.askText(q.prompt, q.answer)) return SetupChoice::kEnded;
  }

  d.line("");
  if (!d.askNumber("Enter the number of nodes (ex: 2):", &a->nodeCount)) return SetupChoice::kEnded;

  d.line("");
  d.line("Enter the minimum security level to be exempt from the message/call ratio");
  if (!d.askNumber("(ex: 100):", &a->ratioExemptSecurity)) return SetupChoice::kEnded;

  const TextQuestion people[] = {
      {"Enter your BBS name (ex: THE VELMORA'S LAIR):", &a->bbsName},
      {"Enter the sysop's first name:", &a->sysopFirstName},
      {"Enter the sysop's last name:", &a->sysopLastName},
      {"Enter the sysops remote logon first name:", &a->sysopLogonFirstName},
      {"Enter the sysops remote logon last name:", &a->sysopLogonLastName},
      {"Enter your city:", &a->city},
      {"Enter your state:", &a->state},
      {"Enter the doors menu drive & path (ex: C:\\DOORS):", &a->doorsPath},
  };
  for (const TextQuestion& q : people) {
    d.line("");
    if (!d.askText(q.prompt, q.answer)) return SetupChoice::kEnded;
  }

  d.line("");
  if (!d.askNumber("Enter maximum security level (ex: 100):", &a->maxSecurity))
    return SetupChoice::kEnded;
  return SetupChoice::kProceed;
}

}  // namespace vel
