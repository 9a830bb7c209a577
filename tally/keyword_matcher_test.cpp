#include "tally/keyword_matcher.h"

#include <gtest/gtest.h>

#include <random>

namespace vel {
namespace {

EventKeywordTable table(std::vector<std::string> words) {
  EventKeywordTable t;
  for (size_t i = 0; i < t.size(); ++i) t[i] = i < words.size() ? words[i] : "\x01never\x01";
  return t;
}

// Slot order as the keywords are tested one after another.
int firstSlot(const EventKeywordTable& t, std::string_view text) {
  for (int k = 0; k < kKeywordSlots; ++k)
    if (text.find(t[static_cast<size_t>(k)]) != std::string_view::npos) return k + 1;
  return 0;
}

TEST(KeywordMatcher, TheFirstSlotThatOccursDecides) {
  struct Case {
    std::vector<std::string> words;
    std::string text;
    int slot;
  } cases[] = {
      {{"off", "x", "Msg"}, "JOE from HERE Msg # 3 off", 1},  // slot 1 hides slot 3
      {{"off", "x", "Msg"}, "JOE Msg # 3", 3},
      {{"off", "x", "Msg"}, "nothing here", 0},
      {{"Off"}, "off at 21:00", 0},                          // case counts
      {{"a", "", "b"}, "zzz", 2},                            // an empty keyword matches all
      {{"a", "", "b"}, "zaz", 1},
      {{"", "a"}, "a", 1},
      {{"abcd", "bc"}, "xabcx", 2},                          // inside a longer beginning
      {{"abcd", "bcd"}, "abcbcd", 2},
      {{"from", "rom t"}, "x from the", 1},
      {{"  "}, "a  b", 1},                                   // blanks are part of keywords
      {{"end"}, std::string(61, ' ') + "end", 1},            // at the very end
      {{std::string(65, 'a'), "a"}, std::string(64, 'a'), 2},  // too long to occur
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    KeywordMatcher m(table(c.words));
    EXPECT_EQ(m.classify(c.text), c.slot);
    std::vector<uint8_t> slots;
    m.classifyRecords(c.text, c.text.size(), &slots);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0], c.slot);
  }
}

TEST(KeywordMatcher, AgreesWithTestingEachKeywordInTurn) {
  // A small alphabet makes keywords overlap and occur inside one another.
  std::mt19937 rng(7);
  auto word = [&](size_t maxLength) {
    std::string w(rng() % (maxLength + 1), ' ');
    for (char& c : w) c = "abc "[rng() % 4];
    return w;
  };
  for (int round = 0; round < 300; ++round) {
    EventKeywordTable t;
    for (auto& k : t) k = round % 10 == 0 ? word(3) : word(5) + (rng() % 4 ? "" : "x");
    if (round % 7 != 0)
      for (auto& k : t)
        if (k.empty()) k = "q";
    KeywordMatcher m(t);
    std::string records;
    for (int r = 0; r < 9 * 64; ++r) records += "abcx "[rng() % 5];
    records += "ab c";  // a short last record
    std::vector<uint8_t> slots;
    m.classifyRecords(records, 64, &slots);
    ASSERT_EQ(slots.size(), 10u);
    for (size_t j = 0; j < slots.size(); ++j) {
      std::string_view text = std::string_view(records).substr(j * 64, 64);
      ASSERT_EQ(slots[j], firstSlot(t, text)) << round << " " << j;
      ASSERT_EQ(m.classify(text), firstSlot(t, text));
    }
    const std::string longText = records.substr(0, 100);
    ASSERT_EQ(m.classify(longText), firstSlot(t, longText));
  }
}

}  // namespace
}  // namespace vel
