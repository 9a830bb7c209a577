// Keyword classification by one automaton over all keywords.
#include "tally/keyword_matcher.h"

#include <algorithm>
#include <deque>

namespace vel {

KeywordMatcher::KeywordMatcher(const EventKeywordTable& keywords)
    : emptySlot_(kNone), keywords_(keywords) {
  for (int k = 0; k < kKeywordSlots && emptySlot_ == kNone; ++k)
    if (keywords[static_cast<size_t>(k)].empty()) emptySlot_ = k + 1;

  // Bytes that occur in a keyword each get a class of their own.
  for (const std::string& word : keywords)
    if (word.size() <= kLongest)
      for (unsigned char c : word)
        if (!byteClass_[c]) byteClass_[c] = static_cast<uint8_t>(classes_++);

  // The trie of the keywords; state 0 is the empty beginning.
  std::vector<std::vector<int>> child(1, std::vector<int>(classes_, -1));
  lowestSlot_.assign(1, kNone);
  for (int k = 0; k < kKeywordSlots; ++k) {
    const std::string& word = keywords[static_cast<size_t>(k)];
    if (word.empty() || word.size() > kLongest) continue;
    int s = 0;
    for (unsigned char c : word) {
      int& to = child[static_cast<size_t>(s)][byteClass_[c]];
      if (to < 0) {
        to = static_cast<int>(child.size());
        child.emplace_back(classes_, -1);
        lowestSlot_.push_back(kNone);
      }
      s = to;
    }
    lowestSlot_[static_cast<size_t>(s)] =
        std::min<uint8_t>(lowestSlot_[static_cast<size_t>(s)], static_cast<uint8_t>(k + 1));
  }

  // Breadth first: each state falls back to the longest proper suffix that is
  // also a keyword beginning, and inherits the slots that end there.
  const size_t states = child.size();
  next_.assign(states * classes_, 0);
  std::vector<int> fallback(states, 0);
  std::deque<int> queue;
  for (size_t c = 0; c < classes_; ++c) {
    const int to = child[0][c];
    if (to > 0) {
      next_[c] = static_cast<uint16_t>(to);
      queue.push_back(to);
    }
  }
  while (!queue.empty()) {
    const int s = queue.front();
    queue.pop_front();
    const size_t su = static_cast<size_t>(s);
    const size_t f = static_cast<size_t>(fallback[su]);
    lowestSlot_[su] = std::min(lowestSlot_[su], lowestSlot_[f]);
    for (size_t c = 0; c < classes_; ++c) {
      const int to = child[su][c];
      if (to > 0) {
        fallback[static_cast<size_t>(to)] = next_[f * classes_ + c];
        next_[su * classes_ + c] = static_cast<uint16_t>(to);
        queue.push_back(to);
      } else {
        next_[su * classes_ + c] = next_[f * classes_ + c];
      }
    }
  }
}

int KeywordMatcher::classify(std::string_view text) const {
  if (text.size() > kLongest) {
    for (int k = 0; k < kKeywordSlots; ++k)
      if (text.find(keywords_[static_cast<size_t>(k)]) != std::string_view::npos) return k + 1;
    return 0;
  }
  unsigned best = static_cast<unsigned>(emptySlot_);
  size_t s = 0;
  for (unsigned char c : text) {
    s = next_[s * classes_ + byteClass_[c]];
    best = std::min<unsigned>(best, lowestSlot_[s]);
  }
  return best == kNone ? 0 : static_cast<int>(best);
}

void KeywordMatcher::classifyRecords(std::string_view records, size_t recordSize,
                                     std::vector<uint8_t>* slots) const {
  const size_t n = (records.size() + recordSize - 1) / recordSize;
  slots->resize(n);
  size_t j = 0;
  if (recordSize <= kLongest) {
    const auto* p = reinterpret_cast<const unsigned char*>(records.data());
    const size_t whole = records.size() / recordSize;
    for (; j + 4 <= whole; j += 4) {
      const unsigned char* t = p + j * recordSize;
      size_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
      unsigned b0 = static_cast<unsigned>(emptySlot_), b1 = b0, b2 = b0, b3 = b0;
      for (size_t i = 0; i < recordSize; ++i) {
        s0 = next_[s0 * classes_ + byteClass_[t[i]]];
        s1 = next_[s1 * classes_ + byteClass_[t[recordSize + i]]];
        s2 = next_[s2 * classes_ + byteClass_[t[2 * recordSize + i]]];
        s3 = next_[s3 * classes_ + byteClass_[t[3 * recordSize + i]]];
        b0 = std::min<unsigned>(b0, lowestSlot_[s0]);
        b1 = std::min<unsigned>(b1, lowestSlot_[s1]);
        b2 = std::min<unsigned>(b2, lowestSlot_[s2]);
        b3 = std::min<unsigned>(b3, lowestSlot_[s3]);
      }
      (*slots)[j] = static_cast<uint8_t>(b0 == kNone ? 0 : b0);
      (*slots)[j + 1] = static_cast<uint8_t>(b1 == kNone ? 0 : b1);
      (*slots)[j + 2] = static_cast<uint8_t>(b2 == kNone ? 0 : b2);
      (*slots)[j + 3] = static_cast<uint8_t>(b3 == kNone ? 0 : b3);
    }
  }
  for (; j < n; ++j)
    (*slots)[j] = static_cast<uint8_t>(
        classify(records.substr(j * recordSize, std::min(recordSize, records.size() - j * recordSize))));
}

}  // namespace vel
