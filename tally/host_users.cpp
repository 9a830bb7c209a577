// Host user records and their key index.
#include "tally/host_users.h"

#include <algorithm>

#include "common/byte_codec.h"
#include "common/record_file.h"
#include "common/text_file.h"

namespace vel {
namespace {

constexpr size_t kRecord = kHostUserRecordSize;
// Room for the longest key a name field gives, rounded up.
constexpr size_t kKeyWidth = 32;
static_assert(kKeyWidth >= kHostNameWidth);

}  // namespace

HostUsers::HostUsers(std::string bytes) : bytes_(std::move(bytes)) {
  const int64_t n = recordCount(bytes_.size(), kHostUserRecordSize, CountRule::kWholeLessOneAdded);
  // A partial last record reads as the record filled out: name blanks, numbers 0.
  if (const size_t part = bytes_.size() % kRecord) {
    const size_t at = bytes_.size() - part;
    bytes_.resize(at + kRecord, '\0');
    for (size_t i = part; i < kHostNameWidth; ++i) bytes_[at + i] = ' ';
  }
  keys_.assign(static_cast<size_t>(n) * kKeyWidth, ' ');
  keyLength_.resize(static_cast<size_t>(n));
  firstWithKey_.resize(static_cast<size_t>(n));
  size_t slots = 16;
  while (slots < 2 * static_cast<size_t>(n)) slots *= 2;
  slots_.assign(slots, 0);
  mask_ = slots - 1;
  // The keys go in in record order, so that the first record with a key
  // keeps it; the slots of a group of records are fetched before any of
  // them goes in.
  constexpr int64_t kGroup = 16;
  uint64_t hashes[kGroup];
  std::string key;
  for (int64_t first = 1; first <= n; first += kGroup) {
    const int64_t last = std::min(n, first + kGroup - 1);
    for (int64_t r = first; r <= last; ++r) {
      assignNameKey(userName(r), &key);
      const size_t i = static_cast<size_t>(r - 1);
      keys_.replace(i * kKeyWidth, key.size(), key);
      keyLength_[i] = static_cast<uint8_t>(key.size());
      hashes[r - first] = fnv1a64(key);
      __builtin_prefetch(&slots_[hashes[r - first] & mask_]);
    }
    for (int64_t r = first; r <= last; ++r)
      firstWithKey_[static_cast<size_t>(r - 1)] = insert(r, hashes[r - first]);
  }
}

bool HostUsers::insert(int64_t r, uint64_t h) {
  const std::string_view key = keyOf(r);
  for (uint64_t s = h & mask_;; s = (s + 1) & mask_) {
    const uint64_t slot = slots_[s];
    if (slot == 0) {
      slots_[s] = (h & 0xFFFFFFFF00000000ull) | static_cast<uint64_t>(r);
      return true;
    }
    if ((slot >> 32) == (h >> 32) && keyOf(static_cast<int64_t>(slot & 0xFFFFFFFF)) == key)
      return false;  // an earlier record has this key: the first one wins
  }
}

std::string_view HostUsers::keyOf(int64_t n) const {
  const size_t i = static_cast<size_t>(n - 1);
  return std::string_view(keys_).substr(i * kKeyWidth, keyLength_[i]);
}

HostUserRecord HostUsers::record(int64_t n) const {
  return decodeHostUser(recordSpan(n));
}

std::span<const uint8_t> HostUsers::recordSpan(int64_t n) const {
  return std::span<const uint8_t>(
      reinterpret_cast<const uint8_t*>(bytes_.data()) + static_cast<size_t>(n - 1) * kRecord, kRecord);
}

int HostUsers::callCount(int64_t n) const { return decodeInt16(recordSpan(n), kHostCallCountOffset); }
int HostUsers::downloads(int64_t n) const { return decodeInt16(recordSpan(n), kHostDownloadsOffset); }
int HostUsers::uploads(int64_t n) const { return decodeInt16(recordSpan(n), kHostUploadsOffset); }

std::string_view HostUsers::userName(int64_t n) const {
  return std::string_view(bytes_).substr(static_cast<size_t>(n - 1) * kRecord, kHostNameWidth);
}

int64_t HostUsers::find(std::string_view key) const { return findHashed(key, fnv1a64(key)); }

void HostUsers::findEach(std::span<const std::string> keys, int64_t* records) const {
  constexpr size_t kGroup = 16;
  uint64_t hashes[kGroup];
  for (size_t base = 0; base < keys.size(); base += kGroup) {
    const size_t n = std::min(kGroup, keys.size() - base);
    // The first slot of every key of the group, then the key of the record
    // each slot names, are fetched before any is compared.
    for (size_t i = 0; i < n; ++i) {
      hashes[i] = fnv1a64(keys[base + i]);
      __builtin_prefetch(&slots_[hashes[i] & mask_]);
    }
    for (size_t i = 0; i < n; ++i) {
      if (const uint64_t slot = slots_[hashes[i] & mask_]) {
        const size_t r = static_cast<size_t>(slot & 0xFFFFFFFF);
        __builtin_prefetch(keys_.data() + (r - 1) * kKeyWidth);
        __builtin_prefetch(&keyLength_[r - 1]);
      }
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
    if ((slot >> 32) == (h >> 32) && keyOf(r) == key) return r;
  }
}

HostUsers loadHostUsers(FileSystem& fs, const std::string& name) {
  std::string bytes;
  check(readWholeFile(fs, name, &bytes));
  return HostUsers(std::move(bytes));
}

}  // namespace vel
