// The hit list bulletin.
#include "tally/hit_list.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/plain_text.h"
#include "common/text_file.h"

namespace vel {
namespace {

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

}  // namespace

bool listedName(const std::string& n) {
  if (n.empty() || static_cast<unsigned char>(n[0]) < ' ') return false;
  if (n.size() < 3) return false;
  if (n == "deleted user") return false;
  return n.compare(0, 7, "NEWUSER") != 0;
}

void sortHitList(std::vector<HitListEntry>& entries) {
  const size_t n = entries.size();
  std::vector<size_t> sorted(n);
  std::iota(sorted.begin(), sorted.end(), 0);
  std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
    const int c = entries[a].name.compare(entries[b].name);
    return c != 0 ? c < 0 : a < b;
  });
  bool equalNames = false;
  std::vector<int> rank(n);
  for (size_t i = 0, r = 0; i < n; ++i) {
    if (i && entries[sorted[i]].name == entries[sorted[i - 1]].name) equalNames = true;
    else if (i) ++r;
    rank[sorted[i]] = static_cast<int>(r);
  }
  // With every name different there is one order by name, whatever the sort;
  // only equal names need the exchanges themselves to find their places.
  std::vector<size_t> order = sorted;
  if (equalNames) {
    std::iota(order.begin(), order.end(), 0);
    exchangeSort(rank, order);
  }
  std::vector<HitListEntry> out;
  out.reserve(n);
  for (size_t i : order) out.push_back(std::move(entries[i]));
  entries = std::move(out);
}

std::string numberField(long value, int width) {
  std::string s = std::to_string(value);
  if (s.size() > static_cast<size_t>(width)) return "%" + s;
  return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

std::string ratioField(float ratio) {
  const double v = static_cast<double>(ratio);
  const long long cents = std::llround(std::fabs(v) * 100);  // halves away from zero
  std::string s = (v < 0 && cents != 0) ? "-" : "";
  const long long frac = cents % 100;
  s += std::to_string(cents / 100) + (frac < 10 ? ".0" : ".") + std::to_string(frac);
  if (s.size() > 6) return "%" + s;
  return std::string(6 - s.size(), ' ') + s;
}

std::string hitListRow(const HitListEntry& entry, const UserStatRecord& stats,
                       const HostUserRecord& host) {
  std::string row;
  row.reserve(96);
  row += "| ";
  row += stats.userName;
  row.resize(2 + 36, ' ');
  row += " | ";
  row += numberField(host.uploads, 3);
  row += " | ";
  row += numberField(host.downloads, 3);
  row += " | ";
  row += numberField(stats.calls, 5);
  row += " | ";
  row += numberField(stats.messages, 5);
  row += " |  ";
  row += ratioField(entry.ratio);
  row += "  |";
  return row;
}

void writeHitList(FileSystem& fs, const std::string& workName, const std::string& name,
                  Clock& clock, const HostUsers& host, StatsFile& stats) {
  TextWriter out;
  // Created where the bulletin goes, so that it can be renamed over it.
  if (const Status s = out.create(fs, workName); !s.ok()) raiseFailure(s.code(), name);

  std::vector<HitListEntry> entries;
  for (int64_t i = 1; i <= stats.count(); ++i) {
    UserStatRecord r = stats.read(i);
    std::string n = trim(r.userName);
    if (!listedName(n)) continue;
    float ratio = 0;
    if (r.calls == 0) r.messages = 0;
    else ratio = static_cast<float>(r.messages) / static_cast<float>(r.calls);
    r.msgCallRatio = ratio;
    stats.write(i, r);
    entries.push_back({i, std::move(n), ratio});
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
  for (size_t k = 0; k < entries.size(); ++k) {
    const HitListEntry& e = entries[k];
    check(out.line(hitListRow(e, stats.read(e.record), host.record(e.record))));
    if ((k + 1) % 3 == 0) check(out.line(kSeparator));
  }
  check(out.line(kEdge));
  check(out.sync());
  check(out.close());
}

}  // namespace vel
