// The callers-log pass and its slot actions.
#include "tally/statistics_run.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <vector>

#include "common/plain_text.h"

namespace vel {
namespace {

constexpr int kMaxMessages = 32767;      // the field is 16 bits: it stops there
constexpr size_t kLookAhead = 4;         // logons ahead whose records are fetched early
// The parts the writers may have in hand, and the batches that takes: the
// part handled, the two being classified, and those being written.
constexpr size_t kWriterLag = 3;
constexpr size_t kBatches = 3 + kWriterLag;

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
      sharedFile_(&callLog == &excerpts),
      partBytes_(std::max<size_t>(partRecords, 1) * kCallerRecordSize),
      hostLastRead_(hostLastRead),
      fileWriter_(kWriterLag),
      screenWriter_(kWriterLag) {}

void StatisticsRun::processCallersLog(FileSystem& fs, const std::string& name) {
  startLog();
  std::unique_ptr<File> log;
  check(fs.open(name, OpenMode::kRead, &log));
  uint64_t length = 0;
  check(log->size(&length));
  if (length < kCallerRecordSize) return;
  // The log is read in parts, and each part goes through three hands, each
  // on a thread of its own, the parts in order:
  //   1. one of the two classifiers_, taking every other part: read into one
  //      of kBatches batches, classified, and its logon names looked up;
  //   2. here: handled record by record, in the order of the log (the
  //      counters, the excerpts and the call-log lines);
  //   3. screenWriter_ and fileWriter_: its console lines built and written,
  //      and its call-log and excerpt lines written, each up to kWriterLag
  //      parts behind the handling, so that a write that waits for the disk
  //      does not hold the handling up.
  // Steps 1 and 3 are work that no record's handling depends on: the keyword
  // automaton and the host index are only read, and every line is written in
  // the order a single pass writes it. So the files and the console end as
  // one pass over the log leaves them. A failed write (the disk full) stops
  // the pass at the part it belongs to.
  LogBatch batches[kBatches];
  // However the pass ends, every worker is done with the batches before they
  // go, and before anything else is written to the console or the files.
  struct Settle {
    StatisticsRun& run;
    ~Settle() {
      for (SerialWorker& c : run.classifiers_) c.settle();
      run.fileWriter_.settle();
      run.screenWriter_.settle();
    }
  } settle{*this};
  // Part k is the log from k * partBytes_ on, read as far as the file goes
  // (the last record may be short). A read stops short only at the end of
  // the file, so a short part is the last.
  const int64_t partRecords = static_cast<int64_t>(partBytes_ / kCallerRecordSize);
  auto start = [&](size_t k) {
    const uint64_t offset = k * partBytes_;
    if (offset >= length) return;
    LogBatch& batch = batches[k % kBatches];
    batch.offset = offset;
    batch.firstNumber = static_cast<int64_t>(k) * partRecords + 1;
    classifiers_[k % 2].run([this, &log, &batch] {
      batch.bytes.resize(partBytes_);
      check(log->read(batch.offset, batch.bytes.data(), batch.bytes.size(), &batch.size));
      classifyBatch(batch);
    });
  };
  start(0);
  start(1);
  for (size_t k = 0;; ++k) {
    LogBatch& ready = batches[k % kBatches];
    classifiers_[k % 2].wait();
    if (ready.size == 0) break;  // the log was cut short while it was read
    const bool last = ready.size < partBytes_ || (k + 1) * partBytes_ >= length;
    // The batch of part k + 2 held part k + 2 - kBatches, and the writers
    // have at most kWriterLag parts in hand, up to part k - 1.
    if (!last) start(k + 2);
    handleBatch(ready);
    if (last) break;
  }
  fileWriter_.wait();
  screenWriter_.wait();
  endLog();
}

void StatisticsRun::classifyBatch(LogBatch& batch) const {
  const std::string_view records(batch.bytes.data(), batch.size);
  matcher_.classifyRecords(records, kCallerRecordSize, &batch.slots);
  batch.logons.clear();
  batch.logonKeys.clear();
  for (size_t j = 0; j < batch.slots.size(); ++j) {
    if (batch.slots[j] != kLogonSlot) continue;
    const std::string_view text = records.substr(j * kCallerRecordSize, kCallerRecordSize);
    batch.logons.push_back(static_cast<uint32_t>(j));
    batch.logonKeys.push_back(nameKey(before(text, "from")));
  }
  batch.logonHosts.resize(batch.logons.size());
  host_.findEach(batch.logonKeys, batch.logonHosts.data());
}

void StatisticsRun::handleBatch(LogBatch& batch) {
  const std::string_view records(batch.bytes.data(), batch.size);
  callLogText_ = &batch.callLogText;
  excerptText_ = sharedFile_ ? &batch.callLogText : &batch.excerptText;
  batch.callLogText.clear();
  batch.excerptText.clear();
  size_t logon = 0;
  size_t j = 0;
  try {
    for (size_t at = 0; at < batch.size; ++j, at += kCallerRecordSize) {
      int64_t host = 0;
      std::string_view key;
      if (logon < batch.logons.size() && batch.logons[logon] == j) {
        host = batch.logonHosts[logon];
        key = batch.logonKeys[logon];
        // The host and USERSTAT records of a logon a few ahead are fetched
        // into the cache while this one is handled.
        if (logon + kLookAhead < batch.logons.size()) {
          if (const int64_t ahead = batch.logonHosts[logon + kLookAhead]) {
            host_.prefetch(ahead);
            stats_.prefetch(ahead);
          }
        }
        ++logon;
      }
      handleRecord(records.substr(at, kCallerRecordSize), batch.slots[j], host, key);
    }
  } catch (...) {
    // The records handled up to the stop are shown, after the parts before.
    screenWriter_.settle();
    console_.write(screenLines(batch, j + 1));
    throw;
  }
  fileWriter_.run([this, &batch] {
    check(callLog_.text(batch.callLogText));
    if (!sharedFile_) check(excerpts_.text(batch.excerptText));
  });
  screenWriter_.run([this, &batch] { console_.write(screenLines(batch, batch.slots.size())); });
}

std::string StatisticsRun::screenLines(const LogBatch& batch, size_t records) {
  // Each record is shown as " <number>::<record>" and CR LF.
  std::string lines;
  lines.reserve(records * (kCallerRecordSize + 12));
  char digits[24];
  for (size_t j = 0, at = 0; j < records && at < batch.size; ++j, at += kCallerRecordSize) {
    const int64_t number = batch.firstNumber + static_cast<int64_t>(j);
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    lines.push_back(' ');
    lines.append(digits, end);
    lines.append("::");
    lines.append(batch.bytes.data() + at, std::min<size_t>(kCallerRecordSize, batch.size - at));
    lines.append("\r\n");
  }
  return lines;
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
  if (copiedToCallLog(slot)) {
    callLogText_->append(current_);
    callLogText_->append("\r\n");
  }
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
  if (hostLastRead_) excerptText_->append(trimRightView(host_.userName(hostLastRead_)));
  excerptText_->append(": ");
  excerptText_->append(trimLeftView(before(current_, ">>")));
  excerptText_->append("\r\n");
}

void StatisticsRun::message() {
  if (working_.messages < kMaxMessages) ++working_.messages;
}

}  // namespace vel
