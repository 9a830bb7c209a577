// Fuzz target: the callers-log classification by the event keywords of
// VELTALLY.DAT, any keywords over any records: each record's slot is the
// first slot whose keyword occurs in it, whether a record is classified on
// its own or with its neighbours, and whatever its length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_file.h"
#include "fuzz/fuzz_input.h"
#include "tally/keyword_matcher.h"

namespace {

int firstSlot(const vel::EventKeywordTable& keywords, std::string_view text) {
  for (size_t k = 0; k < keywords.size(); ++k)
    if (text.find(keywords[k]) != std::string_view::npos) return static_cast<int>(k) + 1;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Parts: VELTALLY.DAT (its first 11 lines), the callers log.
  const auto parts = vel::fuzzing::splitParts(data, size, 2);
  vel::EventKeywordTable keywords;
  vel::LineReader lines(parts[0]);
  for (std::string& k : keywords)
    if (!lines.readLine(&k).ok()) k = "\x01\x02 no such event";
  const vel::KeywordMatcher matcher(keywords);
  const std::string& log = parts[1];

  if (matcher.classify(log) != firstSlot(keywords, log)) __builtin_trap();
  std::vector<uint8_t> slots;
  for (size_t recordSize : {size_t{64}, 1 + log.size() % 80}) {
    matcher.classifyRecords(log, recordSize, &slots);
    if (slots.size() != (log.size() + recordSize - 1) / recordSize) __builtin_trap();
    for (size_t j = 0; j < slots.size(); ++j) {
      const std::string_view record = std::string_view(log).substr(j * recordSize, recordSize);
      if (slots[j] != firstSlot(keywords, record)) __builtin_trap();
    }
  }
  return 0;
}
