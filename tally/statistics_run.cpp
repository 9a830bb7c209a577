// The callers-log pass and its slot actions.
#include "tally/statistics_run.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

#include "common/plain_text.h"

namespace vel {
namespace {

constexpr int kMaxMessages = 32767;  // the field is 16 bits: it stops there
constexpr size_t kLookAhead = 4;     // logons ahead whose records are fetched early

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
                             TextWriter& excerpts, int64_t hostLastRead, size_t partRecords)
    : console_(console),
      matcher_(matcher),
      host_(host),
      stats_(stats),
      callLog_(callLog),
      excerpts_(excerpts),
      partBytes_(std::max<size_t>(partRecords, 1) * kCallerRecordSize),
      hostLastRead_(hostLastRead) {}

void StatisticsRun::processCallersLog(FileSystem& fs, const std::string& name) {
  startLog();
  std::unique_ptr<File> log;
  check(fs.open(name, OpenMode::kRead, &log));
  uint64_t length = 0;
  check(log->size(&length));
  if (length < kCallerRecordSize) return;
  // The log is read a part at a time, as far as the file goes (the last
  // record may be short); a read stops short only at the end of the file.
  part_.resize(partBytes_);
  const auto partRecords = static_cast<int64_t>(partBytes_ / kCallerRecordSize);
  for (uint64_t offset = 0, k = 0; offset < length; offset += partBytes_, ++k) {
    size_t got = 0;
    check(log->read(offset, part_.data(), part_.size(), &got));
    if (got == 0) break;  // the log was cut short while it was read
    handlePart(std::string_view(part_.data(), got), static_cast<int64_t>(k) * partRecords + 1);
    if (got < partBytes_) break;
  }
  endLog();
}

void StatisticsRun::handlePart(std::string_view records, int64_t firstNumber) {
  // Every record's slot first, in one pass of the automaton, and the host
  // records of the part's logons looked up together, so that their reads of
  // the index overlap; then the records in order.
  matcher_.classifyRecords(records, kCallerRecordSize, &slots_);
  logons_.clear();
  logonKeys_.clear();
  for (size_t j = 0; j < slots_.size(); ++j) {
    if (slots_[j] != kLogonSlot) continue;
    logons_.push_back(static_cast<uint32_t>(j));
    const std::string_view text = records.substr(j * kCallerRecordSize, kCallerRecordSize);
    logonKeys_.push_back(nameKey(before(text, "from")));
  }
  logonHosts_.resize(logons_.size());
  host_.findEach(logonKeys_, logonHosts_.data());

  screen_.clear();
  size_t logon = 0;
  try {
    for (size_t j = 0, at = 0; at < records.size(); ++j, at += kCallerRecordSize) {
      const std::string_view text = records.substr(at, kCallerRecordSize);
      int64_t host = 0;
      std::string_view key;
      if (logon < logons_.size() && logons_[logon] == j) {
        host = logonHosts_[logon];
        key = logonKeys_[logon];
        // The host and USERSTAT records of a logon a few ahead are fetched
        // into the cache while this one is handled.
        if (logon + kLookAhead < logons_.size()) {
          if (const int64_t ahead = logonHosts_[logon + kLookAhead]) {
            host_.prefetch(ahead);
            stats_.prefetch(ahead);
          }
        }
        ++logon;
      }
      showRecord(firstNumber + static_cast<int64_t>(j), text);
      handleRecord(text, slots_[j], host, key);
    }
  } catch (...) {
    // Stopped by a failed write: the records up to the one it stopped at.
    console_.write(screen_);
    throw;
  }
  console_.write(screen_);
}

void StatisticsRun::showRecord(int64_t number, std::string_view text) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  screen_.push_back(' ');
  screen_.append(digits, end);
  screen_.append("::");
  screen_.append(text);
  screen_.append("\r\n");
}

void StatisticsRun::startLog() {
  currentRecord_ = 0;
  current_.clear();
}

void StatisticsRun::endLog() {
  if (currentRecord_ > 0) saveCurrentCaller();
}

void StatisticsRun::handleRecord(std::string_view text, int slot, int64_t host,
                                 std::string_view key) {
  previous_.swap(current_);
  current_.assign(text);
  switch (slot) {
    case kEndOfCallSlot: endOfCall(); break;
    case kMessageSlot: message(); break;
    case kExcerptSlot: excerpt(); break;
    case kLogonSlot: logon(host, key); break;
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

void StatisticsRun::logon(int64_t r, std::string_view key) {
  if (currentRecord_ > 0) saveCurrentCaller();
  // A lookup that finds nothing has read every host record.
  hostLastRead_ = r ? r : (host_.count() ? host_.count() : hostLastRead_);
  if (!r) {
    currentRecord_ = 0;
    return;
  }
  currentRecord_ = r;
  working_ = stats_.read(r);
  if (!hasNameKey(working_.userName, key)) {
    working_ = blankUserStat();
    working_.userName = key;
  }
}

void StatisticsRun::endOfCall() {
  if (current_.find("LOGON DENIED") != std::string::npos) return;
  // The record is read joined with the one before it: the time from the
  // latter's columns, the name up to the first "from" of the two.
  joined_.assign(current_);
  joined_.append(previous_);
  const std::string_view c = joined_;
  char timeText[6];
  size_t t = 0;
  if (c.size() > 122)
    for (char ch : c.substr(122, 3)) timeText[t++] = ch;
  timeText[t++] = ':';
  for (char ch : c.size() >= 2 ? c.substr(c.size() - 2) : c) timeText[t++] = ch;
  const size_t from = c.find("from");
  rewritten_.assign(trimLeftView(from == std::string_view::npos ? std::string_view(current_)
                                                                 : c.substr(0, from)));
  rewritten_.append(" and off at ");
  rewritten_.append(trimLeftView(std::string_view(timeText, t)));
  current_.swap(rewritten_);
  saveCurrentCaller();
  currentRecord_ = 0;
}

void StatisticsRun::excerpt() {
  line_.clear();
  if (hostLastRead_) line_.append(trimRightView(host_.userName(hostLastRead_)));
  line_.append(": ");
  line_.append(trimLeftView(before(current_, ">>")));
  check(excerpts_.line(line_));
}

void StatisticsRun::message() {
  if (working_.messages < kMaxMessages) ++working_.messages;
}

}  // namespace vel
