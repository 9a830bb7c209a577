// Writing a node's set-up files.
#include "setup/setup_files.h"

#include <array>

#include "common/door_lock.h"
#include "common/node_config.h"
#include "common/number_text.h"
#include "common/record_file.h"
#include "common/text_file.h"

namespace vel {
namespace {

// A path given as drive letter, colon and directory: C:\RBBS is drive "C"
// and directory "\RBBS"; "C:" alone has an empty directory.
struct DriveAndDir {
  std::string drive;
  std::string dir;
};

DriveAndDir splitPath(const std::string& path) {
  if (path.size() < 2) raiseFailure(kIllegalFunctionCall, path);
  return {path.substr(0, 1), path.substr(2)};
}

std::string rcttyLine(const SetupAnswers& a) {
  const std::string& n = a.nodeNumber;
  return "IF EXIST " + a.doorsPath + "\\RCTTY" + n + ".BAT RCTTY" + n + ".BAT";
}

}  // namespace

std::string configText(const std::string& value) {
  const bool cut = value.find(',') != std::string::npos ||
                   (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  return cut ? "\"" + value + "\"" : value;
}

std::vector<std::string> nodeConfigLines(const SetupAnswers& a) {
  return {configText(a.doorBatchName),
          printedNumber(static_cast<float>(a.logType)),
          configText(a.doorsTitle),
          configText(a.rbbsPath + "\\" + a.messagesFile),
          printedNumber(static_cast<float>(a.nodeCount)),
          printedNumber(static_cast<float>(a.ratioExemptSecurity)),
          a.useShell};
}

std::vector<std::string> testBatchLines(const SetupAnswers& a) {
  const std::string& n = a.nodeNumber;
  return {"COPY DORINFO0.DEF DORINFO" + n + ".DEF",
          "IF EXIST VELNODE" + n + ".USR DEL VELNODE" + n + ".USR",
          "VELPORTA " + n,
          rcttyLine(a)};
}

std::vector<std::string> returnBatchLines(const SetupAnswers& a) {
  const DriveAndDir rbbs = splitPath(a.rbbsPath);
  return {"VELPORTA " + a.nodeNumber, rcttyLine(a), rbbs.drive + ":", "CD " + rbbs.dir};
}

std::vector<std::string> hostBatchLines(const SetupAnswers& a) {
  const DriveAndDir doors = splitPath(a.doorsPath);
  const DriveAndDir rbbs = splitPath(a.rbbsPath);
  const std::string& n = a.nodeNumber;
  return {doors.drive + ":",
          "CD " + doors.dir,
          "COPY " + a.rbbsPath + "\\DORINFO" + n + ".DEF",
          "IF EXIST VELNODE" + n + ".USR DEL VELNODE" + n + ".USR",
          "VELPORTA " + n,
          rcttyLine(a),
          rbbs.drive + ":",
          "CD " + rbbs.dir};
}

std::vector<std::string> testDoorInfoLines(const SetupAnswers& a) {
  return {a.bbsName,
          a.sysopFirstName,
          a.sysopLastName,
          "COM0",
          "9600 BAUD,N,8,1",
          "1",
          a.sysopLogonFirstName,
          a.sysopLogonLastName,
          a.city + ", " + a.state,
          "0",
          printedNumber(static_cast<float>(a.maxSecurity)),
          "60",
          "0"};
}

std::string hostBatchName(const SetupAnswers& a) { return a.rbbsPath + "\\" + a.doorBatchName; }

void writeSetupFiles(FileSystem& fs, const SetupAnswers& a) {
  check(replaceTextFile(fs, nodeConfigFileName(a.nodeNumber), nodeConfigLines(a)));
  check(replaceTextFile(fs, "TEST.BAT", testBatchLines(a)));
  // The lines are formed before each file is created, so a path without a
  // drive and directory leaves that file unwritten.
  check(replaceTextFile(fs, a.doorBatchName, returnBatchLines(a)));
  check(replaceTextFile(fs, hostBatchName(a), hostBatchLines(a)));
  check(replaceTextFile(fs, "DORINFO0.DEF", testDoorInfoLines(a)));

  // The lock records that exist are kept: a node whose caller is in a door
  // that allows one node at a time keeps that door for itself. Free records
  // are added up to nodeCount (over a part record at the end, which holds
  // no lock); a missing file is created with them. The file's lock keeps a
  // VELPORTA that writes its own record meanwhile from being overwritten.
  RecordFile locks;
  check(locks.open(fs, kDoorLockFileName, kDoorLockRecordSize));
  check(locks.file()->lock());
  uint64_t length = 0;
  check(locks.fileLength(&length));
  const auto freeRecord = encodeDoorLock(DoorLockRecord{});
  const int64_t whole = static_cast<int64_t>(length / kDoorLockRecordSize);
  for (int64_t k = whole + 1; k <= a.nodeCount; ++k) check(locks.write(k, freeRecord));
  locks.close();
}

}  // namespace vel
