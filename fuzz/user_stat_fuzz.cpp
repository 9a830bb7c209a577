// Fuzz target: the host's USERS file and an old USERSTAT of any bytes (any
// length, a partial last record). Each name key is found at the first host
// record that holds it, and the rebuilt USERSTAT is the one a plain scan of
// the host records gives: every record is 64 bytes, one per host record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/plain_text.h"
#include "common/user_stat.h"
#include "fuzz/fuzz_input.h"
#include "tally/host_users.h"
#include "tally/stats_file.h"

namespace {

// The first host record whose key is key, by reading them in order.
int64_t scanFor(const vel::HostUsers& host, const std::string& key) {
  for (int64_t r = 1; r <= host.count(); ++r)
    if (vel::nameKey(host.userName(r)) == key) return r;
  return 0;
}

std::string recordBytes(const vel::UserStatRecord& r) {
  const auto b = vel::encodeUserStat(r);
  return std::string(b.begin(), b.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto parts = vel::fuzzing::splitParts(data, size, 2);
  const std::string& users = parts[0];
  const std::string& old = parts[1];
  const vel::HostUsers host(users);
  if (host.count() != static_cast<int64_t>((users.size() + 127) / 128)) __builtin_trap();
  for (int64_t r = 1; r <= host.count(); ++r) {
    const std::string key = vel::nameKey(host.userName(r));
    if (host.find(key) != scanFor(host, key)) __builtin_trap();
  }

  // The rebuild, step by step as USERSTAT's rebuild is described.
  const int64_t u = host.count();
  std::string expected;
  for (int64_t r = 0; r < u; ++r) expected += recordBytes(vel::blankUserStat());
  for (size_t at = 0; at < old.size(); at += 64) {
    std::string record = recordBytes(vel::blankUserStat());
    record.replace(0, std::min<size_t>(64, old.size() - at), old.substr(at, 64));
    const std::string key = vel::nameKey(record.substr(0, 33));
    if (key.empty() || key == "NEWUSER" || key == "DELETED USER") continue;
    if (const int64_t r = scanFor(host, key)) expected.replace((r - 1) * 64, 64, record);
  }
  for (int64_t r = 1; r <= u; ++r) {
    const size_t at = static_cast<size_t>(r - 1) * 64;
    if (vel::trim(expected.substr(at, 33)).size() >= 3) continue;
    const std::string name = vel::trim(host.userName(r));
    if (name.empty()) continue;
    vel::UserStatRecord fresh = vel::blankUserStat();
    fresh.userName = name;
    fresh.calls = host.callCount(r);
    expected.replace(at, 64, recordBytes(fresh));
  }
  const vel::RebuildResult result = vel::rebuildStats(old, host);
  if (result.image != expected) __builtin_trap();
  if (result.hostLastRead < 0 || result.hostLastRead > u) __builtin_trap();

  // Each record decodes and encodes back (the filler is written as blanks).
  for (size_t at = 0; at + 64 <= old.size(); at += 64) {
    const auto* b = reinterpret_cast<const uint8_t*>(old.data()) + at;
    const vel::UserStatRecord rec = vel::decodeUserStat(std::span<const uint8_t>(b, 64));
    const auto back = vel::encodeUserStat(rec);
    if (std::string(back.begin(), back.begin() + 41) != old.substr(at, 41)) __builtin_trap();
    if (std::string(back.begin() + 41, back.end()) != std::string(23, ' ')) __builtin_trap();
  }
  return 0;
}
