// VELCLEAR's run: the confirmation, then each USERS record's call count
// cleared in place, one running progress line.
#include "clear/clear.h"

#include <algorithm>

#include "common/distribution_notice.h"
#include "common/field_reader.h"
#include "common/record_file.h"
#include "common/user_stat.h"

namespace vel {
namespace {

constexpr int kConsoleWidth = 80;

// The running progress line: " r  " for each record, then "* " once it has
// been written back. An item that would run past the last column starts a
// new line, so that no record number is split by the screen's wrap.
class ProgressLine {
 public:
  explicit ProgressLine(Console& console) : console_(console) {}

  void number(int64_t r) {
    const std::string item = " " + std::to_string(r) + "  ";
    if (column_ > 0 && column_ + static_cast<int>(item.size()) + 2 > kConsoleWidth) {
      console_.write("\r\n");
      column_ = 0;
    }
    write(item);
  }
  void written() {
    write("* ");
    console_.flush();
  }
  // Closes the running line, empty or not.
  void close() {
    console_.write("\r\n");
    column_ = 0;
  }
  // Ends the line when something is on it, before a message.
  void breakLine() {
    if (column_ > 0) close();
  }

 private:
  void write(const std::string& text) {
    console_.write(text);
    column_ += static_cast<int>(text.size());
  }

  Console& console_;
  int column_ = 0;
};

}  // namespace

bool isEmptyUserSlot(std::span<const uint8_t> record) {
  const auto name = record.first(std::min(record.size(), kHostNameWidth));
  return std::all_of(name.begin(), name.end(), [](uint8_t b) { return b == ' ' || b == 0; });
}

std::vector<uint8_t> withCallCountCleared(std::span<const uint8_t> record) {
  std::vector<uint8_t> out(record.begin(), record.end());
  out.at(kHostCallCountOffset) = 0x00;
  out.at(kHostCallCountOffset + 1) = 0x00;
  return out;
}

int runClear(Platform& platform, const std::vector<std::string>& /*args*/) {
  // The console device "CONS:" is the local screen.
  Console& cons = platform.console;
  ProgressLine progress(cons);
  try {
    writeLine(cons, "VELCLEAR Version 1.1  " + std::string(kDistributionNotice));
    writeLine(cons, "");
    writeLine(cons, "This will reset the # of calls each user has made to 0.");
    cons.write("Do you wish to do this? ");
    std::string typed, answer;
    if (!platform.keyboard.readLine(&typed)) return 0;
    FieldReader field(typed);
    if (!field.readText(&answer).ok()) answer.clear();
    // Nothing but a yes opens USERS.
    if (answer.empty() || (answer[0] != 'Y' && answer[0] != 'y')) return 0;

    // Run in a directory without USERS, it would create an empty one: a
    // missing file stops the run instead, and nothing is created.
    check(platform.files.probe(kUsersFileName));
    RecordFile users;
    check(users.open(platform.files, kUsersFileName, kHostUserRecordSize));
    int64_t n = 0;
    // A partial record at the end is not counted, and so not touched.
    check(users.count(CountRule::kNothingAdded, &n));
    std::vector<uint8_t> record;
    for (int64_t r = 1; r <= n; ++r) {
      check(users.read(r, &record));
      if (record.size() < static_cast<size_t>(kHostUserRecordSize))
        raiseFailure(kInputPastEnd, kUsersFileName);
      progress.number(r);
      // A slot without a caller is left exactly as it is.
      if (isEmptyUserSlot(record)) continue;
      check(users.write(r, withCallCountCleared(record)));
      progress.written();
    }
    users.close();
    progress.close();
    writeLine(cons, "");
    writeLine(cons, "All done!");
    return 0;
  } catch (const ProgramFailure& failure) {
    progress.breakLine();
    writeLine(cons, failure.status.platformMessage());
    cons.flush();
    platform.errors.writeLine(failureLine("VELCLEAR", failure.status));
    return 1;
  }
}

}  // namespace vel
