// The hit list bulletin.
#include "tally/hit_list.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

#include "common/plain_text.h"
#include "common/text_file.h"

namespace vel {
namespace {

constexpr size_t kRowsAhead = 8;
const std::string kEdge(79, '=');
const std::string kRule = "|" + std::string(77, '=') + "|";
const std::string kSeparator = "|" + std::string(38, '-') + "|-----|-----|-------|-------|----------|";

// The exchange sort itself, over name ranks (equal names, equal ranks).
void exchangeSort(std::vector<int>& rank, std::vector<size_t>& order) {
  const size_t n = rank.size();
  for (size_t p = 0; p + 1 < n; ++p) {
    int r = rank[p];
    size_t o = order[p];
    for (size_t q = p + 1; q < n; ++q) {
      if (rank[q] < r) {
        std::swap(rank[q], r);
        std::swap(order[q], o);
      }
    }
    rank[p] = r;
    order[p] = o;
  }
}

// Room for the longest row and its CR LF, 97 bytes: every 16-bit number and
// the ratio too wide for its field.
constexpr size_t kLongestRow = 128;

// Writes text right-aligned in width columns at out; one too wide is written
// whole after a percent sign. Returns the end.
char* putField(char* out, std::string_view text, size_t width) {
  if (text.size() > width) {
    *out++ = '%';
  } else {
    std::memset(out, ' ', width - text.size());
    out += width - text.size();
  }
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// A number in width columns, a negative one with its minus sign inside.
char* putNumber(char* out, long value, size_t width) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return putField(out, std::string_view(digits, static_cast<size_t>(end - digits)), width);
}

// The ratio as "###.##": 6 columns, rounded to two decimals ("  3.50").
char* putRatio(char* out, float ratio) {
  const double v = static_cast<double>(ratio);
  const long long cents = std::llround(std::fabs(v) * 100);  // halves away from zero
  char text[32];
  char* at = text;
  if (v < 0 && cents != 0) *at++ = '-';
  at = std::to_chars(at, text + sizeof text - 3, cents / 100).ptr;
  const long long frac = cents % 100;
  *at++ = '.';
  *at++ = static_cast<char>('0' + frac / 10);
  *at++ = static_cast<char>('0' + frac % 10);
  return putField(out, std::string_view(text, static_cast<size_t>(at - text)), 6);
}

char* put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The row of an entry and CR LF into row: the stored 33-character name
// filled to 36 columns, the numbers, the ratio. Returns its length.
size_t makeHitListRow(char (&row)[kLongestRow], std::string_view storedName, int uploads,
                      int downloads, int calls, int messages, float ratio) {
  char* at = put(row, "| ");
  at = put(at, storedName.substr(0, 36));
  std::memset(at, ' ', 36 - std::min<size_t>(storedName.size(), 36));
  at = row + 2 + 36;
  at = putNumber(put(at, " | "), uploads, 3);
  at = putNumber(put(at, " | "), downloads, 3);
  at = putNumber(put(at, " | "), calls, 5);
  at = putNumber(put(at, " | "), messages, 5);
  at = putRatio(put(at, " |  "), ratio);
  at = put(at, "  |\r\n");
  return static_cast<size_t>(at - row);
}

}  // namespace

bool listedName(std::string_view n) {
  if (n.empty() || static_cast<unsigned char>(n[0]) < ' ') return false;
  if (n.size() < 3) return false;
  if (n == "deleted user") return false;
  return n.compare(0, 7, "NEWUSER") != 0;
}

void sortHitList(std::vector<HitListEntry>& entries) {
  const size_t n = entries.size();
  // Sorted by the first 24 character codes of the name, most significant
  // first (a short name filled with code 0), and by the whole name only when
  // those agree: most comparisons touch no name at all.
  struct Key {
    uint64_t word[3];
    uint32_t entry;
  };
  std::vector<Key> keys(n);
  for (size_t i = 0; i < n; ++i) {
    const std::string_view name = entries[i].name;
    unsigned char codes[24] = {};
    std::memcpy(codes, name.data(), std::min(name.size(), sizeof codes));
    Key& k = keys[i];
    for (size_t w = 0; w < 3; ++w) {
      uint64_t v = 0;
      for (size_t b = 0; b < 8; ++b) v = v << 8 | codes[w * 8 + b];
      k.word[w] = v;
    }
    k.entry = static_cast<uint32_t>(i);
  }
  auto alike = [](const Key& a, const Key& b) {
    return a.word[0] == b.word[0] && a.word[1] == b.word[1] && a.word[2] == b.word[2];
  };
  std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    if (a.word[0] != b.word[0]) return a.word[0] < b.word[0];
    if (a.word[1] != b.word[1]) return a.word[1] < b.word[1];
    if (a.word[2] != b.word[2]) return a.word[2] < b.word[2];
    const int c = entries[a.entry].name.compare(entries[b.entry].name);
    return c != 0 ? c < 0 : a.entry < b.entry;
  });
  // With every name different there is one order by name, whatever the sort;
  // only equal names need the exchanges themselves to find their places.
  auto sameName = [&](const Key& a, const Key& b) {
    return alike(a, b) && entries[a.entry].name == entries[b.entry].name;
  };
  bool equalNames = false;
  for (size_t i = 1; i < n && !equalNames; ++i) equalNames = sameName(keys[i], keys[i - 1]);
  std::vector<size_t> order(n);
  if (equalNames) {
    std::vector<int> rank(n);
    for (size_t i = 0, r = 0; i < n; ++i) {
      if (i && !sameName(keys[i], keys[i - 1])) ++r;
      rank[keys[i].entry] = static_cast<int>(r);
    }
    std::iota(order.begin(), order.end(), 0);
    exchangeSort(rank, order);
  } else {
    for (size_t i = 0; i < n; ++i) order[i] = keys[i].entry;
  }
  std::vector<HitListEntry> out;
  out.reserve(n);
  for (size_t i : order) out.push_back(std::move(entries[i]));
  entries = std::move(out);
}

void writeHitList(FileSystem& fs, const std::string& workName, const std::string& name,
                  Clock& clock, const HostUsers& host, StatsFile& stats) {
  TextWriter out;
  // Created where the bulletin goes, so that it can be renamed over it.
  check(out.create(fs, workName).withName(name));

  // The ratio pass goes through the records in order and takes from each
  // listed caller's host record what the row shows: in order of name the
  // rows then read only the statistics records.
  std::vector<HitListEntry> entries;
  entries.reserve(static_cast<size_t>(stats.count()));
  for (int64_t i = 1; i <= stats.count(); ++i) {
    const std::string_view n = trimView(stats.storedName(i));
    if (!listedName(n)) continue;
    const int calls = stats.calls(i);
    const int messages = calls == 0 ? 0 : stats.messages(i);
    const float ratio = calls == 0 ? 0 : static_cast<float>(messages) / static_cast<float>(calls);
    stats.setRatio(i, messages, ratio);
    entries.push_back({i, n, ratio, host.uploads(i), host.downloads(i)});
  }
  sortHitList(entries);

  check(out.line(kEdge));
  check(out.line("|" + std::string(33, ' ') + "THE HIT LIST" + std::string(32, ' ') + "|"));
  check(out.line("|" + std::string(33, ' ') + "(" + clock.dateText() + ")" +
                 std::string(32, ' ') + "|"));
  check(out.line(kRule));
  check(out.line("| User Name" + std::string(28, ' ') + "| U/L | D/L | #Call | #Msgs |" +
                 " Msg/Call |"));
  check(out.line(kRule));
  char row[kLongestRow];
  for (size_t k = 0; k < entries.size(); ++k) {
    const HitListEntry& e = entries[k];
    // In order of name the records lie anywhere: the one of a row a few
    // ahead is fetched into the cache while this one is made.
    if (k + kRowsAhead < entries.size()) stats.prefetch(entries[k + kRowsAhead].record);
    const size_t length = makeHitListRow(row, stats.storedName(e.record), e.uploads, e.downloads,
                                         stats.calls(e.record), stats.messages(e.record), e.ratio);
    check(out.text(std::string_view(row, length)));
    if ((k + 1) % 3 == 0) check(out.line(kSeparator));
  }
  check(out.line(kEdge));
  check(out.sync());
  check(out.close());
}

}  // namespace vel
