// Caller terminal I/O of the door menu: output to the local screen and the
// caller's line, line input from either, the carrier watch, the time limit,
// the status frame and the one way a run ends.
#ifndef VEL_MENU_CALLER_IO_H
#define VEL_MENU_CALLER_IO_H

#include <string_view>

#include "menu/menu_state.h"

namespace vel {

// Thrown by endProgram and caught only by the run function.
struct EndOfRun {};

// The most characters of a typed line kept (and echoed) before Enter.
inline constexpr size_t kMaxInputLine = 255;

void printLocalLine(MenuRun& m, std::string_view text);
void printLocalText(MenuRun& m, std::string_view text);
// Local screen, then for a remote caller checkCarrier and the text (CR LF) on the line.
void printLine(MenuRun& m, std::string_view text);
void printText(MenuRun& m, std::string_view text);
// A form feed line to both screens, then the local terminal's own clear.
void clearScreens(MenuRun& m);

// Remote callers: modem control register 0, then opens comPort:lineSettings.
void openLine(MenuRun& m);
// For a remote caller whose carrier is gone, or a local caller whose terminal
// has hung up: "CARRIER DROPPED!" locally, endProgram.
void checkCarrier(MenuRun& m);
// Recomputes minutesRemaining; "TIME EXPIRED!" locally and endProgram when up.
void checkTime(MenuRun& m);
// Milliseconds from now to the moment checkTime will stop the caller (at
// most a few minutes; 0 when that moment has come): how long a wait sleeps.
int msUntilTimeUp(MenuRun& m);
// Reads one typed line into inputLine (ending with its CR); local keys win
// over line bytes. Between keys it sleeps until a key, a byte or a hang-up
// comes or the caller's time runs out; a remote caller who hangs up while it
// waits is stopped with "CARRIER DROPPED!". An LF or NUL right after a CR is
// dropped.
void readLine(MenuRun& m);
// The echo of one typed key: the caller's line gets it as it is, the local
// screen shows a control character in a visible form (ESC as ^[).
void echoKey(MenuRun& m, char key);
// printText of the prompt, checkTime, readLine; "E" or "e" first ends the
// run; otherwise selection = numeric value of inputLine.
void askSelection(MenuRun& m, std::string_view prompt);
// The shared pause of n seconds, after the local screen has been brought up
// to date (the message it follows must be seen during the pause).
void pauseSeconds(MenuRun& m, int n);
// Clears both screens and draws the 79-column status frame.
void drawBanner(MenuRun& m);
// The status line of the frame (security level left, time left right,
// doorsTitle centred).
std::string statusLine(const MenuRun& m);

[[noreturn]] void stopWithMessage(MenuRun& m, std::string_view text);
// The closing of a run: closes every file and the line, raises DTR when the
// registers were chosen, clears the local screen.
void closeRun(MenuRun& m);
// closeRun, then ends the run (throws EndOfRun).
[[noreturn]] void endProgram(MenuRun& m);

}  // namespace vel

#endif  // VEL_MENU_CALLER_IO_H
