// Record access over an open file.
#include "common/record_file.h"

namespace vel {

int64_t recordCount(uint64_t fileLength, int recordLength, CountRule rule) {
  const uint64_t len = static_cast<uint64_t>(recordLength);
  switch (rule) {
    case CountRule::kHalfAdded: return static_cast<int64_t>((fileLength + len / 2) / len);
    case CountRule::kWholeLessOneAdded: return static_cast<int64_t>((fileLength + len - 1) / len);
    case CountRule::kNothingAdded: return static_cast<int64_t>(fileLength / len);
  }
  return 0;
}

Status RecordFile::open(FileSystem& fs, const std::string& name, int recordLength) {
  file_.reset();
  length_ = recordLength;
  name_ = name;
  return fs.open(name, OpenMode::kReadWrite, &file_);
}

Status RecordFile::create(FileSystem& fs, const std::string& name, int recordLength) {
  file_.reset();
  length_ = recordLength;
  name_ = name;
  return fs.open(name, OpenMode::kCreate, &file_);
}

Status RecordFile::fileLength(uint64_t* bytes) {
  if (!file_) return Status::failure(kBadFileNumber, name_);
  return file_->size(bytes);
}

Status RecordFile::count(CountRule rule, int64_t* records) {
  uint64_t len = 0;
  Status s = fileLength(&len);
  if (!s.ok()) return s;
  *records = recordCount(len, length_, rule);
  return Status();
}

Status RecordFile::read(int64_t r, std::vector<uint8_t>* bytes) {
  if (!file_) return Status::failure(kBadFileNumber, name_);
  if (r < 1) return Status::failure(kBadRecordNumber, name_);
  bytes->resize(static_cast<size_t>(length_));
  size_t got = 0;
  Status s = file_->read(static_cast<uint64_t>(r - 1) * static_cast<uint64_t>(length_),
                         bytes->data(), bytes->size(), &got);
  if (!s.ok()) return s;
  bytes->resize(got);
  return Status();
}

Status RecordFile::write(int64_t r, std::span<const uint8_t> bytes) {
  if (!file_) return Status::failure(kBadFileNumber, name_);
  if (r < 1) return Status::failure(kBadRecordNumber, name_);
  return file_->write(static_cast<uint64_t>(r - 1) * static_cast<uint64_t>(length_),
                      bytes.data(), bytes.size());
}

Status RecordFile::sync() {
  if (!file_) return Status::failure(kBadFileNumber, name_);
  return file_->sync();
}

}  // namespace vel
