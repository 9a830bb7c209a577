// The USERSTAT rebuild and record access during the run.
#include "tally/stats_file.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include "common/byte_codec.h"
#include "common/plain_text.h"
#include "common/text_file.h"

namespace vel {
namespace {

constexpr size_t kSize = kUserStatRecordSize;

std::string recordBytes(const UserStatRecord& r) {
  auto b = encodeUserStat(r);
  return std::string(b.begin(), b.end());
}

std::span<const uint8_t> recordSpan(const std::string& image, size_t at) {
  return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(image.data()) + at, kSize);
}

UserStatRecord decodeAt(const std::string& image, size_t at) {
  return decodeUserStat(recordSpan(image, at));
}

constexpr char kCopyMark[] = "VELTALLY COPY OF USERSTAT";

}  // namespace

std::string copyMark(std::string_view records) {
  char numbers[32];
  std::snprintf(numbers, sizeof numbers, "%012llu%016llx",
                static_cast<unsigned long long>(records.size()),
                static_cast<unsigned long long>(fnv1a64(records)));
  // The mark in the name field, the numbers after it.
  std::string mark = kCopyMark;
  mark.resize(kStatNameWidth, ' ');
  mark += numbers;
  mark.resize(kSize, ' ');
  return mark;
}

bool readTempFileCopy(const std::string& bytes, std::string* records) {
  if (bytes.size() < kSize) return false;
  const std::string_view copied = std::string_view(bytes).substr(0, bytes.size() - kSize);
  if (std::string_view(bytes).substr(copied.size()) != copyMark(copied)) return false;
  records->assign(copied);
  return true;
}

RebuildResult rebuildStats(const std::string& old, const HostUsers& host) {
  const int64_t u = host.count();
  const std::string blank = recordBytes(blankUserStat());
  RebuildResult result;
  std::string& image = result.image;
  image.reserve(static_cast<size_t>(u) * kSize);
  for (int64_t r = 0; r < u; ++r) image += blank;

  // The old records a group at a time, then placed in order. Most still lie
  // at their callers' host records, which is looked at first; the keys of
  // the others are looked up together, so that their reads of the index
  // overlap. A partial last record is its bytes and the rest of the blank
  // record; its missing name bytes are blanks, which no key holds.
  const int64_t s = recordCount(old.size(), kUserStatRecordSize, CountRule::kWholeLessOneAdded);
  constexpr int64_t kGroup = 16;
  std::array<std::string, kGroup> keys, lookups;
  int64_t which[kGroup], found[kGroup], looked[kGroup];
  size_t asked[kGroup];
  for (int64_t first = 1; first <= s; first += kGroup) {
    size_t n = 0, m = 0;
    for (int64_t i = first; i <= s && i < first + kGroup; ++i) {
      const size_t at = static_cast<size_t>(i - 1) * kSize;
      std::string& key = keys[n];
      assignNameKey(std::string_view(old).substr(at, kStatNameWidth), &key);
      if (key.empty() || key == "NEWUSER" || key == "DELETED USER") continue;
      which[n] = i;
      found[n] = i <= u && host.firstWithKey(i, key) ? i : 0;
      if (!found[n]) {
        lookups[m].swap(key);
        asked[m++] = n;
      }
      ++n;
    }
    host.findEach(std::span<const std::string>(lookups.data(), m), looked);
    for (size_t k = 0; k < m; ++k) found[asked[k]] = looked[k];
    for (size_t k = 0; k < n; ++k) {
      const int64_t r = found[k];
      // A lookup that finds nothing has read every host record.
      result.hostLastRead = r ? r : (u ? u : result.hostLastRead);
      if (!r) continue;
      const size_t at = static_cast<size_t>(which[k] - 1) * kSize;
      const size_t to = static_cast<size_t>(r - 1) * kSize;
      const size_t got = std::min(kSize, old.size() - at);
      image.replace(to, got, old, at, got);
      image.replace(to + got, kSize - got, blank, got, kSize - got);
    }
  }

  for (int64_t i = 1; i <= u; ++i) {
    const size_t at = static_cast<size_t>(i - 1) * kSize;
    if (trimView(std::string_view(image).substr(at, kStatNameWidth)).size() >= 3) continue;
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

void StatsFile::load(FileSystem& fs) {
  fs_ = &fs;
  fromCopy_ = false;
  if (existsOrRaise(fs, kTempFileName)) {
    std::string copy;
    check(readWholeFile(fs, kTempFileName, &copy));
    fromCopy_ = readTempFileCopy(copy, &previous_);
  }
  if (!fromCopy_) {
    previous_.clear();
    if (existsOrRaise(fs, kUserStatName)) check(readWholeFile(fs, kUserStatName, &previous_));
  }
}

int64_t StatsFile::rebuild(const HostUsers& host) {
  if (!fromCopy_) {
    // Any other TEMP.FIL is overwritten: it is not a copy this program made.
    check(fs_->open(kTempWorkName, OpenMode::kCreate, &copy_));
    const std::string mark = copyMark(previous_);
    check(copy_->write(0, previous_.data(), previous_.size()));
    check(copy_->write(previous_.size(), mark.data(), mark.size()));
  }
  RebuildResult result = rebuildStats(previous_, host);
  image_ = std::move(result.image);
  previous_ = std::string();
  return result.hostLastRead;
}

UserStatRecord StatsFile::read(int64_t r) const {
  return decodeAt(image_, static_cast<size_t>(r - 1) * kSize);
}

void StatsFile::write(int64_t r, const UserStatRecord& record) {
  auto b = encodeUserStat(record);
  std::memcpy(image_.data() + static_cast<size_t>(r - 1) * kSize, b.data(), kSize);
}

void StatsFile::setRatio(int64_t r, int messages, float ratio) {
  uint8_t* b = reinterpret_cast<uint8_t*>(image_.data()) + static_cast<size_t>(r - 1) * kSize;
  encodeInt16(b + kStatMessagesOffset, messages);
  encodeSingle(b + kStatRatioOffset, ratio);
  encodeText(b + kStatFillerOffset, kStatFillerWidth, "");
}

std::string_view StatsFile::storedName(int64_t r) const {
  return std::string_view(image_).substr(static_cast<size_t>(r - 1) * kSize, kStatNameWidth);
}

int StatsFile::calls(int64_t r) const {
  return decodeInt16(recordSpan(image_, static_cast<size_t>(r - 1) * kSize), kStatCallsOffset);
}

int StatsFile::messages(int64_t r) const {
  return decodeInt16(recordSpan(image_, static_cast<size_t>(r - 1) * kSize), kStatMessagesOffset);
}

void StatsFile::writeWork() {
  if (copy_) {
    check(copy_->sync());
    copy_.reset();
    check(fs_->rename(kTempWorkName, kTempFileName));
  }
  check(writeWholeFileDurably(*fs_, kUserStatWorkName, image_));
}

}  // namespace vel
