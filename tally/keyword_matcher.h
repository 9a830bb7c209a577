// Classification of callers-log records by the event keywords of VELTALLY.DAT.
#ifndef VEL_TALLY_KEYWORD_MATCHER_H
#define VEL_TALLY_KEYWORD_MATCHER_H

#include <array>
#include <bit>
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
  // states are the keyword beginnings seen so far (Aho-Corasick). Each entry
  // of its table is the next state, as the place of its row (state times the
  // number of byte classes) shifted left by kSlotBits, joined with the set of
  // slots whose keywords end in that state (bit k - 1 for slot k). The
  // entries met along a text, joined, hold every slot that occurs in it, and
  // the lowest bit decides; each byte costs one look-up.
  uint32_t step(uint32_t entry, unsigned char c) const {
    return next_[(entry >> kSlotBits) + byteClass_[c]];
  }
  int lowestSlot(uint32_t seen) const;
  std::array<uint8_t, 256> byteClass_{};  // bytes that occur in no keyword share class 0
  size_t classes_ = 1;
  std::vector<uint32_t> next_;            // next_[row of the state + class]
  int emptySlot_;                         // the first slot with an empty keyword, or kNone
  EventKeywordTable keywords_;            // for texts longer than a callers-log record
  static constexpr int kNone = 0xFF;
  static constexpr int kSlotBits = 12;    // more than the eleven slots
  static constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
  // The automaton holds the keywords that fit in one callers-log record.
  static constexpr size_t kLongest = 64;
};

}  // namespace vel

#endif  // VEL_TALLY_KEYWORD_MATCHER_H
