// Host user records and their key index.
#include "tally/host_users.h"

#include <algorithm>
#include <memory>

#include "common/byte_codec.h"
#include "common/record_file.h"

namespace vel {
namespace {

constexpr size_t kRecord = kHostUserRecordSize;
// The host file is read this many records at a time: 1 MiB.
constexpr size_t kRecordsRead = 8192;

}  // namespace

HostUsers::HostUsers(std::string_view bytes) {
  callers_.reserve(static_cast<size_t>(
      recordCount(bytes.size(), kHostUserRecordSize, CountRule::kWholeLessOneAdded)));
  take(bytes);
  index();
}

void HostUsers::take(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size(); at += kRecord) {
    // A partial last record reads as the record filled out: name blanks, numbers 0.
    const auto record = std::span<const uint8_t>(
        reinterpret_cast<const uint8_t*>(bytes.data()) + at, std::min(kRecord, bytes.size() - at));
    Caller& c = callers_.emplace_back();
    for (size_t i = 0; i < kHostNameWidth; ++i) c.name[i] = static_cast<char>(byteAt(record, i, ' '));
    c.callCount = static_cast<int16_t>(decodeInt16(record, kHostCallCountOffset));
    c.downloads = static_cast<int16_t>(decodeInt16(record, kHostDownloadsOffset));
    c.uploads = static_cast<int16_t>(decodeInt16(record, kHostUploadsOffset));
  }
}

void HostUsers::index() {
  const int64_t n = count();
  size_t slots = 16;
  while (slots < 2 * static_cast<size_t>(n)) slots *= 2;
  slots_.assign(slots, 0);
  mask_ = slots - 1;
  // The keys go in in record order, so that the first record with a key
  // keeps it; the slots of a group of records are fetched before any of
  // them goes in.
  constexpr int64_t kGroup = 16;
  uint64_t hashes[kGroup];
  std::string keys[kGroup];
  for (int64_t first = 1; first <= n; first += kGroup) {
    const int64_t last = std::min(n, first + kGroup - 1);
    for (int64_t r = first; r <= last; ++r) {
      std::string& key = keys[r - first];
      assignNameKey(userName(r), &key);
      if (!key.empty()) holdsNames_ = true;
      hashes[r - first] = fnv1a64(key);
      __builtin_prefetch(&slots_[hashes[r - first] & mask_]);
    }
    for (int64_t r = first; r <= last; ++r)
      callers_[static_cast<size_t>(r - 1)].firstWithKey =
          insert(r, keys[r - first], hashes[r - first]);
  }
}

bool HostUsers::insert(int64_t r, std::string_view key, uint64_t h) {
  for (uint64_t s = h & mask_;; s = (s + 1) & mask_) {
    const uint64_t slot = slots_[s];
    if (slot == 0) {
      slots_[s] = (h & 0xFFFFFFFF00000000ull) | static_cast<uint64_t>(r);
      return true;
    }
    const auto other = static_cast<int64_t>(slot & 0xFFFFFFFF);
    if ((slot >> 32) == (h >> 32) && hasNameKey(userName(other), key))
      return false;  // an earlier record has this key: the first one wins
  }
}

int64_t HostUsers::find(std::string_view key) const { return findHashed(key, fnv1a64(key)); }

void HostUsers::findEach(std::span<const std::string> keys, int64_t* records) const {
  constexpr size_t kGroup = 16;
  uint64_t hashes[kGroup];
  for (size_t base = 0; base < keys.size(); base += kGroup) {
    const size_t n = std::min(kGroup, keys.size() - base);
    // The first slot of every key of the group, then the record each slot
    // names, are fetched before any is compared.
    for (size_t i = 0; i < n; ++i) {
      hashes[i] = fnv1a64(keys[base + i]);
      __builtin_prefetch(&slots_[hashes[i] & mask_]);
    }
    for (size_t i = 0; i < n; ++i) {
      if (const uint64_t slot = slots_[hashes[i] & mask_])
        prefetch(static_cast<int64_t>(slot & 0xFFFFFFFF));
    }
    for (size_t i = 0; i < n; ++i) records[base + i] = findHashed(keys[base + i], hashes[i]);
  }
}

int64_t HostUsers::findHashed(std::string_view key, uint64_t h) const {
  if (key.size() > kHostNameWidth) return 0;  // no name field holds it
  for (uint64_t s = h & mask_;; s = (s + 1) & mask_) {
    const uint64_t slot = slots_[s];
    if (slot == 0) return 0;
    const auto r = static_cast<int64_t>(slot & 0xFFFFFFFF);
    if ((slot >> 32) == (h >> 32) && hasNameKey(userName(r), key)) return r;
  }
}

HostUsers loadHostUsers(FileSystem& fs, const std::string& name) {
  std::unique_ptr<File> file;
  check(fs.open(name, OpenMode::kRead, &file));
  uint64_t length = 0;
  check(file->size(&length));
  HostUsers host;
  host.callers_.reserve(
      static_cast<size_t>(recordCount(length, kHostUserRecordSize, CountRule::kWholeLessOneAdded)));
  std::vector<char> part(kRecordsRead * kRecord);
  for (uint64_t at = 0;; at += part.size()) {
    size_t got = 0;
    check(file->read(at, part.data(), part.size(), &got));
    host.take(std::string_view(part.data(), got));
    if (got < part.size()) break;
  }
  host.index();
  return host;
}

}  // namespace vel
