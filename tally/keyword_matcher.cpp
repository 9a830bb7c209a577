// Keyword classification.
#include "tally/keyword_matcher.h"

namespace vel {

KeywordMatcher::KeywordMatcher(const EventKeywordTable& keywords) : keywords_(keywords) {}

int KeywordMatcher::classify(std::string_view text) const {
  for (int k = 0; k < kKeywordSlots; ++k)
    if (text.find(keywords_[static_cast<size_t>(k)]) != std::string_view::npos) return k + 1;
  return 0;
}

}  // namespace vel
