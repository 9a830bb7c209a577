// Keyword classification by one automaton over all keywords.
#include "tally/keyword_matcher.h"

#include <algorithm>
#include <deque>

namespace vel {

// Every slot has its bit beside the row of the next state, and the rows of
// the largest automaton (eleven keywords of 64 bytes, every byte a class of
// its own) fit above them.
static_assert(kKeywordSlots <= 12);
static_assert((uint64_t{11 * 64 + 1} * 256) << 12 <= UINT32_MAX);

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
  std::vector<uint32_t> endsHere(1, 0);  // per state: the slots whose keywords end there
  for (int k = 0; k < kKeywordSlots; ++k) {
    const std::string& word = keywords[static_cast<size_t>(k)];
    if (word.empty() || word.size() > kLongest) continue;
    int s = 0;
    for (unsigned char c : word) {
      int& to = child[static_cast<size_t>(s)][byteClass_[c]];
      if (to < 0) {
        to = static_cast<int>(child.size());
        child.emplace_back(classes_, -1);
        endsHere.push_back(0);
      }
      s = to;
    }
    endsHere[static_cast<size_t>(s)] |= 1u << k;
  }

  // Breadth first: each state falls back to the longest proper suffix that is
  // also a keyword beginning, and inherits the slots that end there.
  const size_t states = child.size();
  std::vector<int> to(states * classes_, 0);  // the next state, by state and class
  std::vector<int> fallback(states, 0);
  std::deque<int> queue;
  for (size_t c = 0; c < classes_; ++c) {
    const int t = child[0][c];
    if (t > 0) {
      to[c] = t;
      queue.push_back(t);
    }
  }
  while (!queue.empty()) {
    const int s = queue.front();
    queue.pop_front();
    const size_t su = static_cast<size_t>(s);
    const size_t f = static_cast<size_t>(fallback[su]);
    endsHere[su] |= endsHere[f];
    for (size_t c = 0; c < classes_; ++c) {
      const int t = child[su][c];
      if (t > 0) {
        fallback[static_cast<size_t>(t)] = to[f * classes_ + c];
        to[su * classes_ + c] = t;
        queue.push_back(t);
      } else {
        to[su * classes_ + c] = to[f * classes_ + c];
      }
    }
  }
  next_.resize(states * classes_);
  for (size_t i = 0; i < next_.size(); ++i) {
    const auto t = static_cast<uint32_t>(to[i]);
    next_[i] = static_cast<uint32_t>(t * classes_) << kSlotBits | endsHere[t];
  }
}

int KeywordMatcher::lowestSlot(uint32_t seen) const {
  seen &= kSlotMask;
  const int found = seen ? std::countr_zero(seen) + 1 : kNone;
  const int best = std::min(found, emptySlot_);
  return best == kNone ? 0 : best;
}

int KeywordMatcher::classify(std::string_view text) const {
  if (text.size() > kLongest) {
    for (int k = 0; k < kKeywordSlots; ++k)
      if (text.find(keywords_[static_cast<size_t>(k)]) != std::string_view::npos) return k + 1;
    return 0;
  }
  uint32_t entry = 0, seen = 0;
  for (unsigned char c : text) {
    entry = step(entry, c);
    seen |= entry;
  }
  return lowestSlot(seen);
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
      uint32_t e0 = 0, e1 = 0, e2 = 0, e3 = 0;
      uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
      for (size_t i = 0; i < recordSize; ++i) {
        e0 = step(e0, t[i]);
        e1 = step(e1, t[recordSize + i]);
        e2 = step(e2, t[2 * recordSize + i]);
        e3 = step(e3, t[3 * recordSize + i]);
        s0 |= e0;
        s1 |= e1;
        s2 |= e2;
        s3 |= e3;
      }
      (*slots)[j] = static_cast<uint8_t>(lowestSlot(s0));
      (*slots)[j + 1] = static_cast<uint8_t>(lowestSlot(s1));
      (*slots)[j + 2] = static_cast<uint8_t>(lowestSlot(s2));
      (*slots)[j + 3] = static_cast<uint8_t>(lowestSlot(s3));
    }
  }
  for (; j < n; ++j)
    (*slots)[j] = static_cast<uint8_t>(
        classify(records.substr(j * recordSize, std::min(recordSize, records.size() - j * recordSize))));
}

}  // namespace vel
