// Start-up of a door menu run.
#include "menu/startup.h"

#include "common/clock_text.h"
#include "common/distribution_notice.h"
#include "common/door_lock.h"
#include "common/field_reader.h"
#include "common/number_text.h"
#include "common/plain_text.h"
#include "common/text_file.h"
#include "menu/caller_io.h"

namespace vel {
namespace {

// Numbers of the resume file are whole lines, blanks around them ignored,
// read back with the exponent a large number is printed with (an endMinute of
// 1E+07 must not come back as 1 and end the caller's time at once).
float lineValue(const std::string& line) { return static_cast<float>(printedNumberValue(line)); }

// The local caller's screen before the menu; the caller on the line never
// sees it. Waits for any key on the local keyboard.
void showCredits(MenuRun& m) {
  Console& console = m.platform.console;
  clearScreen(console);
  const std::string notice = "        " + std::string(kDistributionNotice);
  for (std::string_view line : {
           std::string_view("                    VELPORTA  -  The Door Menu for RBBS Nodes"),
           std::string_view("                           Version 4.0, January 1990"),
           std::string_view(),
           std::string_view(notice),
           std::string_view(),
       })
    writeLine(console, line);
  console.write("Press <ENTER> to continue:");
  // The caller's time goes on running while the screen waits: it sleeps
  // until a key comes or the caller's time runs out, so that a local
  // keyboard that never delivers a key (its input has ended) cannot keep the
  // run here past the caller's time.
  while (!m.platform.keyboard.readKey()) {
    checkCarrier(m);
    checkTime(m);
    m.platform.waiter.waitForInput(msUntilTimeUp(m));
  }
}

// Frees any lock this node's caller still held from an earlier run.
void freeNodeLock(MenuRun& m) {
  RecordFile latch;
  check(latch.open(m.platform.files, kDoorLockFileName, kDoorLockRecordSize));
  check(latch.file()->lock());
  check(writeLockRecord(latch, lockRecordNumber(m.run.nodeNumber), std::string(33, ' ')));
  latch.close();
}

}  // namespace

std::string nodeTextFromArgs(const std::vector<std::string>& args) {
  std::string text;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) text += ' ';
    text += args[i];
  }
  text = trimLeft(text);
  const size_t blank = text.find(' ');
  if (blank != std::string::npos) text = trimLeft(text.substr(0, blank));
  return text;
}

void readDoorInfo(MenuRun& m) {
  const std::string& name = m.run.doorInfoFile;
  std::string bytes;
  check(readWholeFile(m.platform.files, name, &bytes));
  FieldReader r(std::move(bytes));
  CallerInfo& c = m.caller;
  auto text = [&](std::string* v) { check(r.readLine(v).withName(name)); };
  auto number = [&](float* v) { check(r.readNumber(v).withName(name)); };
  text(&c.bbsName);
  text(&c.sysopFirstName);
  text(&c.sysopLastName);
  text(&c.comPort);
  text(&c.baudLine);
  number(&c.lineSixNumber);
  text(&c.firstName);
  text(&c.lastName);
  text(&c.city);
  number(&c.graphicsMode);
  number(&c.securityLevel);
  number(&c.minutesLeft);
  c.fullName = trimLeft(c.firstName + " " + c.lastName);
}

void computeExpiry(MenuRun& m) {
  const float today = static_cast<float>(dayNumber(m.platform.clock.dateText()));
  const float now = static_cast<float>(minuteOfDay(m.platform.clock.timeText()));
  CallerInfo& c = m.caller;
  c.endMinute = c.minutesLeft - 5 + now;
  c.endDay = today;
  // An end of exactly 1440 stays on today: the time check stops the caller at
  // midnight all the same.
  if (c.endMinute > 1440) {
    c.endDay = today + 1;
    c.endMinute -= 1440;
  }
}

void applySecurityOverride(MenuRun& m) {
  const std::string name = "VELACCS";
  std::string bytes;
  check(readWholeFile(m.platform.files, name, &bytes));
  FieldReader r(std::move(bytes));
  const std::string wanted = upperCase(m.caller.fullName);
  const ProgramFailure cutShort{
      Status::failure(kInputPastEnd, name).withReason("the file ends before its EOF pair")};
  for (;;) {
    std::string caller;
    float level = 0;
    if (!r.readText(&caller).ok()) throw cutShort;
    // A name whose level is missing (the file cut off after the name's comma)
    // is a file that ends before its EOF pair too, never a level of 0.
    if (!r.readNumber(&level).ok()) {
      if (caller == "EOF") return;
      throw cutShort;
    }
    if (upperCase(caller) == wanted) {
      m.caller.securityLevel = level;
      return;
    }
    if (caller == "EOF") return;
  }
}

void writeResumeFile(MenuRun& m) {
  const CallerInfo& c = m.caller;
  TextWriter w;
  check(w.create(m.platform.files, m.run.resumeFile));
  Status s;
  for (const std::string& line :
       {c.fullName, printedNumber(c.minutesLeft), printedNumber(c.endDay),
        printedNumber(c.endMinute), c.comPort, c.baudLine, printedNumber(c.graphicsMode),
        printedNumber(c.securityLevel), c.bbsName, c.sysopFirstName, c.sysopLastName})
    if (s.ok()) s = w.line(line);
  if (s.ok()) s = w.close();
  // A resume file that could not be written whole is removed: the next run
  // would take its lines for the caller's data.
  if (!s.ok()) {
    w.close();
    m.platform.files.remove(m.run.resumeFile);
    check(s);
  }
}

void readResumeFile(MenuRun& m) {
  const std::string& name = m.run.resumeFile;
  std::string bytes;
  check(readWholeFile(m.platform.files, name, &bytes));
  LineReader r(std::move(bytes));
  std::string lines[11];
  for (std::string& line : lines) {
    check(r.readLine(&line).withName(name));
  }
  CallerInfo& c = m.caller;
  c.fullName = lines[0];
  c.minutesLeft = lineValue(lines[1]);
  c.endDay = lineValue(lines[2]);
  c.endMinute = lineValue(lines[3]);
  c.comPort = lines[4];
  c.baudLine = lines[5];
  c.graphicsMode = lineValue(lines[6]);
  c.securityLevel = lineValue(lines[7]);
  c.bbsName = lines[8];
  c.sysopFirstName = lines[9];
  c.sysopLastName = lines[10];
  const size_t blank = c.fullName.find(' ');
  if (blank != std::string::npos) {
    c.firstName = c.fullName.substr(0, blank);
    c.lastName = c.fullName.substr(blank + 1);
  }
}

Status buildLineSettings(const std::string& baudLine, std::string* lineSettings) {
  lineSettings->clear();
  const std::string b = trimLeft(baudLine);
  const size_t blank = b.find(' ');
  if (blank == std::string::npos) return Status();
  const size_t after = b.size() - blank - 1;
  if (after < 5) return Status::failure(kIllegalFunctionCall, "line settings: " + baudLine);
  *lineSettings = b.substr(0, blank) + "," + b.substr(b.size() - (after - 5));
  return Status();
}

void startUp(MenuRun& m, const std::vector<std::string>& args) {
  Platform& p = m.platform;
  CallerInfo& c = m.caller;
  RunContext& run = m.run;
  c.menuStartTime = p.clock.timeText();

  setNodeFileNames(&run, nodeTextFromArgs(args));
  check(readNodeConfig(p.files, run.nodeText, &m.config));
  if (existsOrRaise(m.platform.files, run.doorBatchFile)) check(p.files.remove(run.doorBatchFile));

  if (existsOrRaise(m.platform.files, run.resumeFile)) {
    readResumeFile(m);
  } else {
    readDoorInfo(m);
    computeExpiry(m);
    if (existsOrRaise(m.platform.files, "VELACCS")) applySecurityOverride(m);
    writeResumeFile(m);
  }
  c.comNumber = c.comPort.empty() ? 0 : lineValue(c.comPort.substr(c.comPort.size() - 1));

  run.nodeNumber = static_cast<float>(numericValue(run.nodeText));
  freeNodeLock(m);

  if (c.comNumber <= 0) showCredits(m);
  checkTime(m);

  check(buildLineSettings(c.baudLine, &c.lineSettings));
  if (c.lineSettings.empty()) endProgram(m);

  // COM1 has the first serial port's registers; every other number, 0
  // included, the second port's.
  if (c.comNumber == 1) {
    run.modemStatusPort = 0x3FE;
    run.modemControlPort = 0x3FC;
  } else {
    run.modemStatusPort = 0x2FE;
    run.modemControlPort = 0x2FC;
  }
  run.portsChosen = true;

  check(m.doorMenu.open(p.files, run.doorMenuFile));
  check(m.doorMenu.doorCount(&run.doorCount));
  if (run.doorCount < 1) {
    // A quiet end for the caller; the sysop learns why.
    p.errors.writeLine("VELPORTA: " + run.doorMenuFile + ": the door menu file holds no door");
    endProgram(m);
  }

  openLine(m);
}

}  // namespace vel
