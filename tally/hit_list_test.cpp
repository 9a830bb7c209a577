#include "tally/hit_list.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>

#include "tally/tally.h"
#include "tally/tally_test_util.h"

namespace vel {
namespace {

using testing::concat;
using testing::crlf;
using testing::hostRecord;
using testing::statRecord;

TEST(HitList, ListedNames) {
  struct Case {
    const char* name;
    bool listed;
  } cases[] = {
      {"JOHN DOE", true},      {"", false},           {"AB", false},
      {"ABC", true},           {"deleted user", false}, {"DELETED USER", true},
      {"Deleted User", true},  {"NEWUSER", false},    {"NEWUSER2", false},
      {"NEWUSE", true},        {"newuser", true},     {"\x01" "ABC", false},
      {"\x1F" "ABC", false},   {"!ABC", true},        {"\xC4" "BC", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(listedName(c.name), c.listed);
  }
}

// Entries for the names, which they view: names must outlive them.
std::vector<HitListEntry> entries(const std::vector<std::string>& names) {
  std::vector<HitListEntry> e;
  for (size_t i = 0; i < names.size(); ++i)
    e.push_back({static_cast<int64_t>(i + 1), names[i], static_cast<float>(i)});
  return e;
}

std::vector<int64_t> records(const std::vector<HitListEntry>& e) {
  std::vector<int64_t> r;
  for (const auto& x : e) r.push_back(x.record);
  return r;
}

TEST(HitList, OrderByCharacterCode) {
  const std::vector<std::string> names = {"ADAMSON", "zed", "ADAMS", "Bob", "BOB", "ABC"};
  auto e = entries(names);
  sortHitList(e);
  EXPECT_EQ(records(e), (std::vector<int64_t>{6, 3, 1, 5, 4, 2}));
}

TEST(HitList, EqualNamesTakeThePlacesTheExchangesGiveThem) {
  // B1 B2 A: exchanging B1 with A puts B1 behind B2.
  const std::vector<std::string> bba = {"B", "B", "A"};
  auto e = entries(bba);
  sortHitList(e);
  EXPECT_EQ(records(e), (std::vector<int64_t>{3, 2, 1}));

  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    // Names alike in their first 7, 8, 15, 16, 23, 24 or 25 characters or not
    // at all, codes 0 and above 127 among their last ones; equal names in
    // some rounds.
    std::vector<std::string> names(rng() % 40);
    const std::string alike[] = {"", std::string(7, 'M'), std::string(8, 'M'), std::string(15, 'M'),
                                 std::string(16, 'M'), std::string(23, 'M'), std::string(24, 'M'),
                                 std::string(25, 'M')};
    const bool someEqual = round % 2 == 0;
    for (auto& n : names) {
      n = alike[rng() % std::size(alike)];
      for (size_t k = 1 + rng() % (someEqual ? 1 : 3); k > 0; --k)
        n.push_back(std::string_view("ABab\0\x80\xFF", 7)[rng() % (someEqual ? 2 : 7)]);
    }
    auto sorted = entries(names);
    sortHitList(sorted);
    // The exchange sort, step by step.
    auto expected = entries(names);
    for (size_t p = 0; p + 1 < expected.size(); ++p)
      for (size_t q = p + 1; q < expected.size(); ++q)
        if (expected[p].name > expected[q].name) std::swap(expected[p], expected[q]);
    ASSERT_EQ(records(sorted), records(expected)) << round;
    for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i].ratio, expected[i].ratio);
  }
}

const std::string kEdge(79, '=');
const std::string kRule = "|" + std::string(77, '=') + "|";
const std::string kSeparator =
    "|--------------------------------------|-----|-----|-------|-------|----------|";

std::vector<std::string> header() {
  return {kEdge,
          "|                                 THE HIT LIST                                |",
          "|                                 (01-15-1990)                                |",
          kRule,
          "| User Name                            | U/L | D/L | #Call | #Msgs | Msg/Call |",
          kRule};
}

std::vector<std::string> with(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

class HitListRun : public ::testing::Test {
 protected:
  // A run over no callers log: the rebuild and the bulletin still run.
  void run(const std::string& users, const std::string& stats) {
    fp.dir.write("USERS", users);
    fp.dir.write("USERSTAT", stats);
    testing::writeRunFiles(fp.dir, {});
    Platform p = fp.platform();
    ASSERT_EQ(runTally(p, {"CALLERS.LST", "0"}), 0) << fp.console.output;
  }
  testing::FakePlatform fp;
};

TEST_F(HitListRun, ListsCallersByNameAndStoresTheirRatios) {
  run(concat({hostRecord("ADAMSON", 2, 5, 1000), hostRecord("NEWUSER2", 1),
              hostRecord("DELETED USER", 3), hostRecord("deleted user", 6),
              hostRecord("ADAMS", 0, 1, 2), hostRecord("zoe lower", 2, 12, 3),
              hostRecord("Bob", 4, 999, 0)}),
      concat({statRecord("ADAMSON", 2, 7), statRecord("NEWUSER2", 1, 1, testing::kRatio9),
              statRecord("DELETED USER", 3, 1), statRecord("deleted user", 1, 1),
              statRecord("ADAMS", 0, 4, testing::kRatio1_5), statRecord("zoe lower", 2, 1),
              statRecord("Bob", 4, 2)}));
  EXPECT_EQ(fp.dir.read("BULLET"),
            crlf(with(header(), {
                "| ADAMS                                |   2 |   1 |     0 |     0 |    0.00  |",
                "| ADAMSON                              | %1000 |   5 |     2 |     7 |    3.50  |",
                "| Bob                                  |   0 | 999 |     4 |     2 |    0.50  |",
                kSeparator,
                "| DELETED USER                         |   0 |   0 |     3 |     0 |    0.00  |",
                "| zoe lower                            |   3 |  12 |     2 |     1 |    0.50  |",
                kEdge})));
  // The DELETED USER names were not carried by the rebuild; both came back
  // from the host with their call counts. NEWUSER2 and the lower-case deleted
  // user are not listed and keep their ratios; ADAMS has no calls, so no
  // messages.
  EXPECT_EQ(fp.dir.read("USERSTAT"),
            concat({statRecord("ADAMSON", 2, 7, testing::kRatio3_5), statRecord("NEWUSER2", 1, 1, testing::kRatio9),
                    statRecord("DELETED USER", 3, 0), statRecord("deleted user", 6, 0),
                    statRecord("ADAMS", 0, 0), statRecord("zoe lower", 2, 1, testing::kRatio0_5),
                    statRecord("Bob", 4, 2, testing::kRatio0_5)}));
}

TEST_F(HitListRun, ThreeCallersEndWithTheSeparator) {
  run(concat({hostRecord("CCC", 1), hostRecord("AAA", 1), hostRecord("BBB", 1)}),
      concat({statRecord("CCC", 1, 3), statRecord("AAA", 1, 1), statRecord("BBB", 2, 1)}));
  EXPECT_EQ(fp.dir.read("BULLET"),
            crlf(with(header(), {
                "| AAA                                  |   0 |   0 |     1 |     1 |    1.00  |",
                "| BBB                                  |   0 |   0 |     2 |     1 |    0.50  |",
                "| CCC                                  |   0 |   0 |     1 |     3 |    3.00  |",
                kSeparator, kEdge})));
}

TEST_F(HitListRun, FourCallersPutTheFourthAfterTheSeparator) {
  run(concat({hostRecord("DDD", 1), hostRecord("CCC", 1), hostRecord("AAA", 1),
              hostRecord("BBB", 1)}),
      "");
  const std::string row = " |   0 |   0 |     1 |     0 |    0.00  |";
  EXPECT_EQ(fp.dir.read("BULLET"),
            crlf(with(header(), {"| AAA" + std::string(33, ' ') + row,
                                      "| BBB" + std::string(33, ' ') + row,
                                      "| CCC" + std::string(33, ' ') + row, kSeparator,
                                      "| DDD" + std::string(33, ' ') + row, kEdge})));
}

TEST_F(HitListRun, NoCallerGivesTheFrameOnly) {
  run(concat({hostRecord("", 0), hostRecord("NEWUSER", 1)}), "");
  EXPECT_EQ(fp.dir.read("BULLET"), crlf(with(header(), {kEdge})));
}

// Each number right-aligned in its field, a negative one with its minus
// sign inside it; one too wide written whole after a percent sign, which
// lengthens the row. The ratio rounded to two decimals in six columns.
TEST_F(HitListRun, NumberAndRatioFields) {
  const struct {
    const char* name;
    int uploads, downloads, calls, messages;
    const char* row;
  } rows[] = {
      {"FIELDS A", 7, 999, 12, 6,
       "| FIELDS A                             |   7 | 999 |    12 |     6 |    0.50  |"},
      {"FIELDS B", 1000, -5, 2, 7,
       "| FIELDS B                             | %1000 |  -5 |     2 |     7 |    3.50  |"},
      {"FIELDS C", -100, 0, 3, 1,
       "| FIELDS C                             | %-100 |   0 |     3 |     1 |    0.33  |"},
      {"FIELDS D", 0, 0, 3, 2,
       "| FIELDS D                             |   0 |   0 |     3 |     2 |    0.67  |"},
      {"FIELDS E", 0, 0, 8, 1,  // 0.125: a half rounds up
       "| FIELDS E                             |   0 |   0 |     8 |     1 |    0.13  |"},
      {"FIELDS F", 0, 0, 250, 1,
       "| FIELDS F                             |   0 |   0 |   250 |     1 |    0.00  |"},
      {"FIELDS G", 0, 0, 32, 31999,
       "| FIELDS G                             |   0 |   0 |    32 | 31999 |  999.97  |"},
      {"FIELDS H", 0, 0, 32, 32000,
       "| FIELDS H                             |   0 |   0 |    32 | 32000 |  %1000.00  |"},
      {"FIELDS I", 0, 0, 1, 32767,
       "| FIELDS I                             |   0 |   0 |     1 | 32767 |  %32767.00  |"},
      {"FIELDS J", 0, 0, 2, -1,
       "| FIELDS J                             |   0 |   0 |     2 |    -1 |   -0.50  |"},
      {"FIELDS K", 0, 0, 4, -401,
       "| FIELDS K                             |   0 |   0 |     4 |  -401 |  %-100.25  |"},
      {"FIELDS L", 0, 0, 1000, -1,  // -0.001 shows no minus sign
       "| FIELDS L                             |   0 |   0 |  1000 |    -1 |    0.00  |"},
      {"FIELDS M", 0, 0, 32767, 0,
       "| FIELDS M                             |   0 |   0 | 32767 |     0 |    0.00  |"},
      {"FIELDS N", 0, 0, -32768, 5,
       "| FIELDS N                             |   0 |   0 | %-32768 |     5 |    0.00  |"},
      {"FIELDS O", 0, 0, 0, 9,  // no calls: no messages
       "| FIELDS O                             |   0 |   0 |     0 |     0 |    0.00  |"},
      {"FIELDS P", 0, 0, 5, -32768,
       "| FIELDS P                             |   0 |   0 |     5 | %-32768 |  %-6553.60  |"},
  };
  std::string users, stats;
  std::vector<std::string> expected = header();
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& r = rows[i];
    users += hostRecord(r.name, 1, r.downloads, r.uploads);
    stats += statRecord(r.name, r.calls, r.messages);
    expected.push_back(r.row);
    if (i % 3 == 2) expected.push_back(kSeparator);
  }
  expected.push_back(kEdge);
  run(users, stats);
  EXPECT_EQ(fp.dir.read("BULLET"), crlf(expected));
}

}  // namespace
}  // namespace vel
