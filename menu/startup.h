// Start-up of a door menu run: the node's files, the caller's data from the
// door information file or the resume file, the node's lock record, the
// credits screen, the line settings, the UART registers and the door menu
// file.
#ifndef VEL_MENU_STARTUP_H
#define VEL_MENU_STARTUP_H

#include <string>
#include <vector>

#include "menu/menu_state.h"

namespace vel {

// The node text of the command line: its first blank-separated word, leading
// blanks skipped ("  3 X" gives "3"); empty without an argument.
std::string nodeTextFromArgs(const std::vector<std::string>& args);

// Reads lines 1 to 12 of DORINFO<n>.DEF into the caller's data and sets
// fullName. A missing or short file raises ProgramFailure.
void readDoorInfo(MenuRun& m);

// Fixes endDay and endMinute from minutesLeft: five minutes before the
// host's limit, on the next day when that lies past midnight.
void computeExpiry(MenuRun& m);

// Applies VELACCS, when it exists, to securityLevel: the first pair whose name
// matches fullName (either case) sets it; a pair named "EOF" ends the list.
void applySecurityOverride(MenuRun& m);

// The resume file VELNODE<n>.USR: 11 lines, numbers as printed numbers.
void writeResumeFile(MenuRun& m);
// Reads it back; firstName and lastName are split from line 1.
void readResumeFile(MenuRun& m);

// "9600 BAUD,N,8,1" gives "9600,N,8,1": the text before the first blank, a
// comma, and what follows the blank and the five characters after it.
// lineSettings is left empty when the text holds no blank (start-up then ends
// the run quietly); kIllegalFunctionCall when fewer than five characters
// follow the blank.
Status buildLineSettings(const std::string& baudLine, std::string* lineSettings);

// Every start-up step up to the door menu, in order: file names, node
// configuration, old RCTTY<n>.BAT removed, the caller's data, the node's lock
// record freed, the credits screen for a local caller, the time check, the
// line settings, the UART registers, the door menu file and the line. Ends
// the run (endProgram) where start-up ends it quietly; raises ProgramFailure
// for the failure report.
void startUp(MenuRun& m, const std::vector<std::string>& args);

}  // namespace vel

#endif  // VEL_MENU_STARTUP_H
