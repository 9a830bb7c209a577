// Door menu file VELLIST<n>.DEF: the 104-byte door record and record access.
#ifndef VEL_COMMON_DOOR_MENU_FILE_H
#define VEL_COMMON_DOOR_MENU_FILE_H

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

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

// Whether text is a node number as the per-node file names take it: letters
// and digits only (1, 01, 12A), at least one. A path, a drive or a control
// byte in it would name another file than the node's.
bool isNodeText(std::string_view text);

// VELLIST<n>.LCK, the lock file of the node's door menu file, with the node
// text in upper case, so that every program that changes the node takes the
// same lock whatever case the node was typed in. The file stays (empty): a
// lock file that is removed while another program opens it would hold
// nothing.
std::string nodeLockFileName(const std::string& nodeText);

// Takes the lock of the node's lock file without waiting, for as long as
// *hold stays open (the kernel frees it when the holder ends, however it
// ends). *hold is left empty when another program holds the node: VELEDIT
// and VELUPGRD, which change a node's door menu file, hold it; VELPORTA,
// which only reads it, never opens the lock file and is not held up.
Status holdNode(FileSystem& fs, const std::string& nodeText, std::unique_ptr<File>* hold);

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
