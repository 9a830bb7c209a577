// Reading the drop files the door menu writes, as far as the sample door needs.
#include "tools/sampledoor/drop_file_reader.h"

#include <cctype>
#include <cmath>
#include <span>
#include <vector>

#include "common/byte_codec.h"
#include "common/dos_path.h"
#include "common/mbf.h"
#include "common/number_text.h"
#include "common/plain_text.h"
#include "common/text_file.h"

namespace vel {
namespace {

// COMn: the value of the last character, as the door menu reads it.
int comNumberOf(const std::string& comPort) {
  if (comPort.empty() || !std::isdigit(static_cast<unsigned char>(comPort.back()))) return 0;
  return comPort.back() - '0';
}

Status readLines(FileSystem& fs, const std::string& name, size_t atLeast,
                 std::vector<std::string>* lines) {
  std::string text;
  Status s = readWholeFile(fs, name, &text);
  if (!s.ok()) return s;
  LineReader reader(std::move(text));
  std::string line;
  while (!reader.atEnd() && reader.readLine(&line).ok()) lines->push_back(line);
  if (lines->size() < atLeast) return Status::failure(kInputPastEnd, name);
  return Status();
}

Status readPcBoard(FileSystem& fs, const std::string& name, DoorCaller* caller) {
  std::string bytes;
  Status s = readWholeFile(fs, name, &bytes);
  if (!s.ok()) return s;
  if (bytes.size() < 128) return Status::failure(kInputPastEnd, name);
  const std::span<const uint8_t> b(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  // Version 14 opens with "-1 0 0 0N 0", version 12 with "-1 0 0 0 0".
  if (bytes[8] == 'N') {
    caller->ansi = bytes.compare(11, 2, "YA") == 0;
    caller->name = trim(decodeText(b, 84, 25));
    caller->minutesLeft = decodeInt16(b, 61);
    caller->comNumber = comNumberOf(bytes.substr(125, 1));
    return Status();
  }
  caller->name = trim(decodeText(b, 14, 27));
  caller->ansi = bytes.compare(56, 2, "-1") == 0;
  caller->minutesLeft = static_cast<int>(std::lround(decodeMbfSingle(b, 76) / 60));
  std::string dat = name;
  dat.replace(dat.size() - 3, 3, "DAT");
  std::vector<std::string> lines;
  s = readLines(fs, dat, 44, &lines);
  if (!s.ok()) return s;
  caller->comNumber = comNumberOf(lines[43]);
  return Status();
}

}  // namespace

DropKind dropKindOf(const std::string& name) {
  const DosPath p = parseDosPath(name);
  if (p.components.empty()) return DropKind::kUnknown;
  const std::string last = upperCase(p.components.back());
  // The plain names the door kits read (DOOR.SYS, DOOR32.SYS, PCBOARD.SYS)
  // and the numbered ones; DORINFO.DEF always carries its node's number.
  auto is = [&](const char* prefix, const char* suffix, size_t numberAtLeast = 0) {
    const std::string pre(prefix), suf(suffix);
    return last.size() >= pre.size() + suf.size() + numberAtLeast && last.rfind(pre, 0) == 0 &&
           last.compare(last.size() - suf.size(), suf.size(), suf) == 0;
  };
  if (is("DORINFO", ".DEF", 1)) return DropKind::kDorInfo;
  if (is("PCBOARD", ".SYS")) return DropKind::kPcBoard;
  if (is("CALINFO", ".BBS") || last == "CALLINFO.BBS") return DropKind::kCalInfo;
  if (is("DOOR32", ".SYS")) return DropKind::kDoor32;
  if (is("DOOR", ".SYS")) return DropKind::kDoorSys;
  return DropKind::kUnknown;
}

Status readDropFile(FileSystem& fs, const std::string& name, DoorCaller* caller) {
  std::vector<std::string> lines;
  Status s;
  switch (dropKindOf(name)) {
    case DropKind::kDorInfo:
      s = readLines(fs, name, 12, &lines);
      if (!s.ok()) return s;
      caller->name = trim(lines[6] + " " + lines[7]);
      caller->comNumber = comNumberOf(lines[3]);
      caller->ansi = numericValue(lines[9]) != 0;
      caller->minutesLeft = static_cast<int>(numericValue(lines[11]));
      return Status();
    case DropKind::kCalInfo:
      s = readLines(fs, name, 29, &lines);
      if (!s.ok()) return s;
      caller->name = trim(lines[0]);
      caller->minutesLeft = static_cast<int>(numericValue(lines[4]));
      caller->ansi = lines[5] == "COLOR";
      caller->comNumber = comNumberOf(lines[28]);
      return Status();
    case DropKind::kPcBoard:
      return readPcBoard(fs, name, caller);
    case DropKind::kDoorSys:
      // Line 1 is the port as "COMn:", "COM0:" for a local caller.
      s = readLines(fs, name, 52, &lines);
      if (!s.ok()) return s;
      caller->comNumber = lines[0].size() >= 4 ? comNumberOf(lines[0].substr(0, 4)) : 0;
      caller->name = trim(lines[9]);
      caller->minutesLeft = static_cast<int>(numericValue(lines[18]));
      caller->ansi = lines[19] == "GR";
      return Status();
    case DropKind::kDoor32:
      s = readLines(fs, name, 11, &lines);
      if (!s.ok()) return s;
      // Comm type 1 is a serial line, here COM1. Comm type 0 is a door on its
      // standard input and output, whether they are the local screen or
      // (after the door batch's CTTY COM1) the caller's line.
      caller->comNumber = numericValue(lines[0]) == 1 ? 1 : 0;
      caller->name = trim(lines[5]);
      caller->minutesLeft = static_cast<int>(numericValue(lines[8]));
      caller->ansi = numericValue(lines[9]) != 0;
      return Status();
    case DropKind::kUnknown:
      break;
  }
  return Status::failure(kBadFileName, name);
}

}  // namespace vel
