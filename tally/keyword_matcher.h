// Classification of callers-log records by the event keywords of VELTALLY.DAT.
#ifndef VEL_TALLY_KEYWORD_MATCHER_H
#define VEL_TALLY_KEYWORD_MATCHER_H

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tally/tally_config.h"

namespace vel {

class KeywordMatcher {
 public:
  explicit KeywordMatcher(const EventKeywordTable& keywords);

  // The first slot (1 to 11) whose keyword occurs anywhere in text, as a
  // case-sensitive substring; 0 when none does. Slot order decides, so a
  // keyword that also occurs in a later slot's record hides that slot, and an
  // empty keyword matches every text.
  int classify(std::string_view text) const;

  // Classifies consecutive records of recordSize bytes in one go (the last
  // may be shorter): slots[j] is classify() of record j. Four records are
  // walked side by side, so that their lookups overlap.
  void classifyRecords(std::string_view records, size_t recordSize,
                       std::vector<uint8_t>* slots) const;

 private:
  // All keywords are found in one pass over the text: an automaton whose
  // states are the keyword beginnings seen so far (Aho-Corasick), each state
  // knowing the lowest slot among the keywords that end there.
  std::array<uint8_t, 256> byteClass_{};  // bytes that occur in no keyword share class 0
  size_t classes_ = 1;
  std::vector<uint16_t> next_;            // next_[state * classes_ + class]
  std::vector<uint8_t> lowestSlot_;       // per state; kNone when no keyword ends there
  int emptySlot_;                         // the first slot with an empty keyword, or kNone
  EventKeywordTable keywords_;            // for texts longer than a callers-log record
  static constexpr uint8_t kNone = 0xFF;
  // The automaton holds the keywords that fit in one callers-log record.
  static constexpr size_t kLongest = 64;
};

}  // namespace vel

#endif  // VEL_TALLY_KEYWORD_MATCHER_H
