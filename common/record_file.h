// Headerless files of fixed-length records, record r (from 1) at byte
// (r - 1) * length, and the record-count rules of the system's formats.
#ifndef VEL_COMMON_RECORD_FILE_H
#define VEL_COMMON_RECORD_FILE_H

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/platform/file_system.h"

namespace vel {

// How a file length turns into a record count. Each format has its own rule
// and the difference is part of the format.
enum class CountRule {
  kHalfAdded,         // floor((L + length/2) / length): door menu file, previous slots
  kWholeLessOneAdded, // ceil(L / length): USERSTAT, USERS as VELTALLY reads it
  kNothingAdded,      // floor(L / length): USERS as VELCLEAR reads it
};

int64_t recordCount(uint64_t fileLength, int recordLength, CountRule rule);

class RecordFile {
 public:
  RecordFile() = default;
  // Opens name for record access; a missing file is created, an existing one
  // is never truncated.
  Status open(FileSystem& fs, const std::string& name, int recordLength);
  // Like open, but an existing file is emptied first.
  Status create(FileSystem& fs, const std::string& name, int recordLength);
  bool isOpen() const { return file_ != nullptr; }
  void close() { file_.reset(); }

  int recordLength() const { return length_; }
  Status fileLength(uint64_t* bytes);
  Status count(CountRule rule, int64_t* records);

  // Reads record r (from 1). The returned bytes are fewer than the record
  // length when the file ends inside the record, and empty past its end.
  Status read(int64_t r, std::vector<uint8_t>* bytes);
  // Writes record r; writing past the end extends the file.
  Status write(int64_t r, std::span<const uint8_t> bytes);
  Status sync();
  File* file() { return file_.get(); }

 private:
  std::unique_ptr<File> file_;
  int length_ = 0;
  std::string name_;
};

}  // namespace vel

#endif  // VEL_COMMON_RECORD_FILE_H
