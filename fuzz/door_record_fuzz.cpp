// Fuzz target: a door record of any length decodes (a short one read as its
// bytes with blanks and zeros after them) and a whole one encodes back to the
// same 104 bytes; the door menu file of any length counts and reads its doors.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "common/door_menu_file.h"
#include "common/testing/memory_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t n = size < vel::kDoorRecordSize ? size : vel::kDoorRecordSize;
  const vel::DoorRecord door = vel::decodeDoor(std::span<const uint8_t>(data, n));
  const auto bytes = vel::encodeDoor(door);
  uint8_t expected[vel::kDoorRecordSize];
  std::memset(expected, ' ', sizeof expected);
  std::memset(expected, 0, 2);
  std::memset(expected + 64, 0, 4);
  std::memcpy(expected, data, n);
  if (std::memcmp(bytes.data(), expected, sizeof expected) != 0) __builtin_trap();

  vel::testing::MemoryFileSystem fs;
  fs.put("VELLIST1.DEF", std::string(reinterpret_cast<const char*>(data), size));
  vel::DoorMenuFile file;
  if (!file.open(fs, "VELLIST1.DEF").ok()) __builtin_trap();
  int64_t count = 0;
  if (!file.doorCount(&count).ok()) __builtin_trap();
  if (count != static_cast<int64_t>((size + 52) / 104)) __builtin_trap();
  vel::DoorRecord d;
  for (int64_t r = 1; r <= count + 1; ++r)
    if (!file.readDoor(r, &d).ok()) __builtin_trap();
  if (file.readDoor(0, &d).code() != vel::kBadRecordNumber) __builtin_trap();
  return 0;
}
