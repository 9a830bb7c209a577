// Classification of callers-log records by the event keywords of VELTALLY.DAT.
#ifndef VEL_TALLY_KEYWORD_MATCHER_H
#define VEL_TALLY_KEYWORD_MATCHER_H

#include <string_view>

#include "tally/tally_config.h"

namespace vel {

class KeywordMatcher {
 public:
  explicit KeywordMatcher(const EventKeywordTable& keywords);

  // The first slot (1 to 11) whose keyword occurs anywhere in text, as a
  // case-sensitive substring; 0 when none does. Slot order decides, so a
  // keyword that also occurs in a later slot's record hides that slot.
  int classify(std::string_view text) const;

 private:
  EventKeywordTable keywords_;
};

}  // namespace vel

#endif  // VEL_TALLY_KEYWORD_MATCHER_H
