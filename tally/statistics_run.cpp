// The callers-log pass and its slot actions.
#include "tally/statistics_run.h"
#include "common/plain_text.h"

#include <charconv>
#include <memory>
#include <vector>


namespace vel {
namespace {

constexpr size_t kChunkRecords = 16384;  // 1 MiB of callers log per read
constexpr int kMaxMessages = 32767;      // the field is 16 bits: it stops there

// The text before the first occurrence of mark, or all of it when mark does
// not occur (the sysop's keywords are meant to make sure that it does).
std::string_view before(std::string_view text, std::string_view mark) {
  const size_t at = text.find(mark);
  return at == std::string_view::npos ? text : text.substr(0, at);
}

}  // namespace

bool copiedToCallLog(int slot) {
  switch (slot) {
    case kEndOfCallSlot:
    case kExcerptSlot:
    case kLogonSlot:
    case kCopiedSlot6:
    case kCopiedSlot7:
    case kCopiedSlot10:
    case kCopiedSlot11:
      return true;
    case kPassedSlot2:
    case kMessageSlot:
    case kPassedSlot8:
    case kPassedSlot9:
    default:
      return false;
  }
}

StatisticsRun::StatisticsRun(Console& console, const KeywordMatcher& matcher,
                             const HostUsers& host, StatsFile& stats, TextWriter& callLog,
                             TextWriter& excerpts, int64_t hostLastRead)
    : console_(console),
      matcher_(matcher),
      host_(host),
      stats_(stats),
      callLog_(callLog),
      excerpts_(excerpts),
      hostLastRead_(hostLastRead) {}

void StatisticsRun::processCallersLog(FileSystem& fs, const std::string& name) {
  startLog();
  std::unique_ptr<File> log;
  check(fs.open(name, OpenMode::kRead, &log));
  uint64_t length = 0;
  check(log->size(&length));
  if (length < kCallerRecordSize) return;
  // The last record may be short: it is read as far as the file goes.
  std::vector<char> chunk(kChunkRecords * kCallerRecordSize);
  int64_t number = 0;
  for (uint64_t offset = 0; offset < length;) {
    size_t got = 0;
    check(log->read(offset, chunk.data(), chunk.size(), &got));
    if (got == 0) break;  // the log was cut short while it was read
    const std::string_view records(chunk.data(), got);
    matcher_.classifyRecords(records, kCallerRecordSize, &slots_);
    for (size_t j = 0, at = 0; at < got; ++j, at += kCallerRecordSize)
      handleRecord(++number, records.substr(at, kCallerRecordSize), slots_[j]);
    offset += got;
  }
  endLog();
}

void StatisticsRun::startLog() {
  currentRecord_ = 0;
  current_.clear();
}

void StatisticsRun::endLog() {
  if (currentRecord_ > 0) saveCurrentCaller();
}

void StatisticsRun::handleRecord(int64_t number, std::string_view text, int slot) {
  previous_.swap(current_);
  current_.assign(text);

  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  line_.assign(" ");
  line_.append(digits, end);
  line_.append("::");
  line_.append(current_);
  line_.append("\r\n");
  console_.write(line_);

  switch (slot) {
    case kEndOfCallSlot: endOfCall(); break;
    case kMessageSlot: message(); break;
    case kExcerptSlot: excerpt(); break;
    case kLogonSlot: logon(); break;
    default: break;
  }
  if (copiedToCallLog(slot)) check(callLog_.line(current_));
}

void StatisticsRun::saveCurrentCaller() {
  if (currentRecord_ >= 1 && currentRecord_ <= host_.count()) {
    int h = host_.callCount(hostLastRead_);
    // The host's count went down (VELCLEAR): the messages restart from 0.
    if (working_.calls > h) working_.messages = 0;
    if (h == 0) h = 1;
    working_.calls = h;
    stats_.write(currentRecord_, working_);
  }
  currentRecord_ = 0;
}

void StatisticsRun::logon() {
  if (currentRecord_ > 0) saveCurrentCaller();
  const std::string key = nameKey(before(current_, "from"));
  const int64_t r = host_.find(key);
  // A lookup that finds nothing has read every host record.
  hostLastRead_ = r ? r : (host_.count() ? host_.count() : hostLastRead_);
  if (!r) {
    currentRecord_ = 0;
    return;
  }
  currentRecord_ = r;
  working_ = stats_.read(r);
  if (nameKey(working_.userName) != key) {
    working_ = blankUserStat();
    working_.userName = key;
  }
}

void StatisticsRun::endOfCall() {
  if (current_.find("LOGON DENIED") != std::string::npos) return;
  const std::string c = current_ + previous_;
  std::string time = c.size() > 122 ? c.substr(122, 3) : std::string();
  time += ':';
  time += c.size() >= 2 ? c.substr(c.size() - 2) : c;
  time = trimLeft(time);
  const size_t from = c.find("from");
  std::string name = trimLeft(from == std::string::npos ? std::string_view(current_)
                                                        : std::string_view(c).substr(0, from));
  current_ = name + " and off at " + time;
  saveCurrentCaller();
  currentRecord_ = 0;
}

void StatisticsRun::excerpt() {
  const std::string who = hostLastRead_ ? trimRight(host_.userName(hostLastRead_)) : "";
  check(excerpts_.line(who + ": " + trimLeft(before(current_, ">>"))));
}

void StatisticsRun::message() {
  if (working_.messages < kMaxMessages) ++working_.messages;
}

}  // namespace vel
