// DoorRecord encoding and the door menu file.
#include "common/door_menu_file.h"

#include <vector>

#include "common/byte_codec.h"
#include "common/plain_text.h"

namespace vel {

DoorRecord blankDoor() {
  std::array<uint8_t, kDoorRecordSize> b;
  b.fill(' ');
  encodeInt16(b.data(), 0);
  encodeSingle(b.data() + 64, 0.0f);
  return decodeDoor(b);
}

std::array<uint8_t, kDoorRecordSize> encodeDoor(const DoorRecord& d) {
  std::array<uint8_t, kDoorRecordSize> b{};
  uint8_t* p = b.data();
  encodeInt16(p + 0, d.minSecurity);
  encodeText(p + 2, 33, d.description);
  encodeText(p + 35, 12, d.remoteBatFile);
  encodeText(p + 47, 6, d.bbsType);
  encodeText(p + 53, 1, d.ansiRequired);
  encodeText(p + 54, 5, d.startTime);
  encodeText(p + 59, 5, d.endTime);
  encodeSingle(p + 64, d.minMsgCallRatio);
  encodeText(p + 68, 1, d.useUserNameFile);
  encodeText(p + 69, 12, d.userNameFile);
  encodeText(p + 81, 12, d.localBatFile);
  encodeText(p + 93, 1, d.lockDoor);
  encodeText(p + 94, 10, d.reserved);
  return b;
}

DoorRecord decodeDoor(std::span<const uint8_t> b) {
  DoorRecord d;
  d.minSecurity = decodeInt16(b, 0);
  d.description = decodeText(b, 2, 33);
  d.remoteBatFile = decodeText(b, 35, 12);
  d.bbsType = decodeText(b, 47, 6);
  d.ansiRequired = decodeText(b, 53, 1);
  d.startTime = decodeText(b, 54, 5);
  d.endTime = decodeText(b, 59, 5);
  d.minMsgCallRatio = decodeSingle(b, 64);
  d.useUserNameFile = decodeText(b, 68, 1);
  d.userNameFile = decodeText(b, 69, 12);
  d.localBatFile = decodeText(b, 81, 12);
  d.lockDoor = decodeText(b, 93, 1);
  d.reserved = decodeText(b, 94, 10);
  return d;
}

std::string doorMenuFileName(const std::string& nodeText) { return "VELLIST" + nodeText + ".DEF"; }

bool isNodeText(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

std::string nodeLockFileName(const std::string& nodeText) {
  return "VELLIST" + upperCase(nodeText) + ".LCK";
}

Status holdNode(FileSystem& fs, const std::string& nodeText, std::unique_ptr<File>* hold) {
  hold->reset();
  std::unique_ptr<File> file;
  Status s = fs.open(nodeLockFileName(nodeText), OpenMode::kReadWrite, &file);
  bool taken = false;
  if (s.ok()) s = file->tryLock(&taken);
  if (s.ok() && taken) *hold = std::move(file);
  return s;
}

Status DoorMenuFile::open(FileSystem& fs, const std::string& name) {
  return file_.open(fs, name, kDoorRecordSize);
}

Status DoorMenuFile::doorCount(int64_t* count) { return file_.count(CountRule::kHalfAdded, count); }

Status DoorMenuFile::readDoor(int64_t n, DoorRecord* door) {
  std::vector<uint8_t> bytes;
  Status s = file_.read(n, &bytes);
  if (!s.ok()) return s;
  *door = decodeDoor(bytes);
  return Status();
}

Status DoorMenuFile::writeDoor(int64_t n, const DoorRecord& door) {
  auto bytes = encodeDoor(door);
  return file_.write(n, bytes);
}

}  // namespace vel
