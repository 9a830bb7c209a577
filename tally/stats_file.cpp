// The USERSTAT rebuild and record access during the run.
#include "tally/stats_file.h"

#include <cstring>
#include <span>

#include "common/byte_codec.h"
#include "common/text_file.h"

namespace vel {
namespace {

constexpr size_t kSize = kUserStatRecordSize;

std::string recordBytes(const UserStatRecord& r) {
  auto b = encodeUserStat(r);
  return std::string(b.begin(), b.end());
}

UserStatRecord decodeAt(const std::string& image, size_t at) {
  return decodeUserStat(std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(image.data()) + at, kSize));
}

// Creates name with bytes as its whole content and makes it durable.
void writeDurably(FileSystem& fs, const std::string& name, const std::string& bytes) {
  std::unique_ptr<File> f;
  check(fs.open(name, OpenMode::kCreate, &f));
  check(f->write(0, bytes.data(), bytes.size()));
  check(f->sync());
}

}  // namespace

RebuildResult rebuildStats(const std::string& old, const HostUsers& host) {
  const int64_t u = host.count();
  const std::string blank = recordBytes(blankUserStat());
  RebuildResult result;
  std::string& image = result.image;
  image.reserve(static_cast<size_t>(u) * kSize);
  for (int64_t r = 0; r < u; ++r) image += blank;

  const int64_t s = recordCount(old.size(), kUserStatRecordSize, CountRule::kWholeLessOneAdded);
  for (int64_t i = 1; i <= s; ++i) {
    const size_t at = static_cast<size_t>(i - 1) * kSize;
    std::string record = blank;
    record.replace(0, std::min(kSize, old.size() - at), old, at, kSize);
    const std::string key = nameKey(std::string_view(record).substr(0, 33));
    if (key.empty() || key == "NEWUSER" || key == "DELETED USER") continue;
    const int64_t r = host.find(key);
    // A lookup that finds nothing has read every host record.
    result.hostLastRead = r ? r : (u ? u : result.hostLastRead);
    if (r) image.replace(static_cast<size_t>(r - 1) * kSize, kSize, record);
  }

  for (int64_t i = 1; i <= u; ++i) {
    const size_t at = static_cast<size_t>(i - 1) * kSize;
    if (trim(std::string_view(image).substr(at, 33)).size() >= 3) continue;
    result.hostLastRead = i;
    const std::string name = trim(host.userName(i));
    if (name.empty()) continue;
    UserStatRecord fresh = blankUserStat();
    fresh.userName = name;
    fresh.calls = host.callCount(i);
    image.replace(at, kSize, recordBytes(fresh));
  }
  return result;
}

void StatsFile::open(FileSystem& fs) {
  fs_ = &fs;
  check(file_.open(fs, kUserStatName, kUserStatRecordSize));
}

int64_t StatsFile::rebuild(const HostUsers& host) {
  FileSystem& fs = *fs_;
  std::string old;
  if (fileExists(fs, kTempFileName)) {
    check(readWholeFile(fs, kTempFileName, &old));
  } else {
    uint64_t length = 0;
    check(file_.fileLength(&length));
    old.resize(static_cast<size_t>(length));
    size_t got = 0;
    check(file_.file()->read(0, old.data(), old.size(), &got));
    old.resize(got);
    writeDurably(fs, kTempWorkName, old);
    check(fs.rename(kTempWorkName, kTempFileName));
  }
  RebuildResult result = rebuildStats(old, host);
  file_.close();
  writeDurably(fs, kUserStatWorkName, result.image);
  check(fs.rename(kUserStatWorkName, kUserStatName));
  check(file_.open(fs, kUserStatName, kUserStatRecordSize));
  check(fs.remove(kTempFileName));
  image_ = std::move(result.image);
  dirty_.assign(image_.size() / kSize, false);
  dirtyCount_ = 0;
  return result.hostLastRead;
}

UserStatRecord StatsFile::read(int64_t r) const {
  return decodeAt(image_, static_cast<size_t>(r - 1) * kSize);
}

void StatsFile::write(int64_t r, const UserStatRecord& record) {
  auto b = encodeUserStat(record);
  std::memcpy(image_.data() + static_cast<size_t>(r - 1) * kSize, b.data(), kSize);
  const size_t i = static_cast<size_t>(r - 1);
  if (!dirty_[i]) {
    dirty_[i] = true;
    ++dirtyCount_;
  }
}

void StatsFile::flush() {
  if (dirtyCount_ == 0) return;
  // Changed records close together go out in one write, the unchanged ones
  // between them with them: a write call costs about as much as 16 KiB of bytes.
  constexpr size_t kGap = 256;
  const size_t n = dirty_.size();
  size_t i = 0;
  while (i < n) {
    if (!dirty_[i]) {
      ++i;
      continue;
    }
    size_t end = i + 1, last = i;
    for (; end < n && end - last <= kGap; ++end)
      if (dirty_[end]) last = end;
    const size_t at = i * kSize, bytes = (last + 1 - i) * kSize;
    check(file_.file()->write(at, image_.data() + at, bytes));
    for (size_t k = i; k <= last; ++k) dirty_[k] = false;
    i = last + 1;
  }
  dirtyCount_ = 0;
}

StatsFile::~StatsFile() {
  if (!file_.isOpen() || dirtyCount_ == 0) return;
  try {
    flush();
  } catch (const ProgramFailure&) {
  }
}

}  // namespace vel
