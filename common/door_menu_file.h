// Door menu file VELLIST<n>.DEF: the 104-byte door record and record access.
#ifndef VEL_COMMON_DOOR_MENU_FILE_H
#define VEL_COMMON_DOOR_MENU_FILE_H

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "common/record_file.h"

namespace vel {

inline constexpr int kDoorRecordSize = 104;

// Text fields hold their full stored width, trailing blanks included.
struct DoorRecord {
  int minSecurity = 0;             // 0, signed 16-bit
  std::string description;         // 2, 33
  std::string remoteBatFile;       // 35, 12
  std::string bbsType;             // 47, 6
  std::string ansiRequired;        // 53, 1
  std::string startTime;           // 54, 5 "HH:MM" or blank
  std::string endTime;             // 59, 5
  float minMsgCallRatio = 0;       // 64, IEEE single
  std::string useUserNameFile;     // 68, 1
  std::string userNameFile;        // 69, 12
  std::string localBatFile;        // 81, 12
  std::string lockDoor;            // 93, 1
  std::string reserved;            // 94, 10
};

// The blank new door: numbers 0, every text field blank.
DoorRecord blankDoor();

std::array<uint8_t, kDoorRecordSize> encodeDoor(const DoorRecord& door);
// bytes may be shorter than a record (a damaged file's last record): the
// missing bytes read as blanks for text and zero for numbers.
DoorRecord decodeDoor(std::span<const uint8_t> bytes);

// "VELLIST" + nodeText + ".DEF".
std::string doorMenuFileName(const std::string& nodeText);

class DoorMenuFile {
 public:
  // Opens for reading and writing records; a missing file is created empty.
  Status open(FileSystem& fs, const std::string& name);
  void close() { file_.close(); }
  bool isOpen() const { return file_.isOpen(); }
  // floor((L + 52) / 104): a trailing fragment of 52 bytes or more counts.
  Status doorCount(int64_t* count);
  // Record n counts from 1.
  Status readDoor(int64_t n, DoorRecord* door);
  // Writing record doorCount + 1 appends a door.
  Status writeDoor(int64_t n, const DoorRecord& door);
  RecordFile& records() { return file_; }

 private:
  RecordFile file_;
};

}  // namespace vel

#endif  // VEL_COMMON_DOOR_MENU_FILE_H
