// The commit record of a VELTALLY run and its application.
#include "tally/run_commit.h"

#include <charconv>
#include <memory>
#include <vector>

#include "common/text_file.h"
#include "tally/stats_file.h"

namespace vel {
namespace {

constexpr char kRecordMark[] = "VELTALLY COMMIT RECORD";
constexpr char kRecordEnd[] = "END";
constexpr size_t kCopyChunk = 1 << 20;

bool parseLength(const std::string& text, uint64_t* value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Writes the bytes of work into target from offset on, in chunks, and makes
// target durable. Nothing when work is gone (applied already).
void writeAt(FileSystem& fs, const std::string& work, const std::string& target,
             uint64_t offset) {
  if (work.empty() || !existsOrRaise(fs, work)) return;
  std::unique_ptr<File> from, to;
  check(fs.open(work, OpenMode::kRead, &from));
  check(fs.open(target, OpenMode::kReadWrite, &to));
  std::vector<char> chunk(kCopyChunk);
  for (uint64_t at = 0;;) {
    size_t got = 0;
    check(from->read(at, chunk.data(), chunk.size(), &got));
    if (got == 0) break;
    check(to->write(offset + at, chunk.data(), got));
    at += got;
  }
  check(to->sync());
}

void renameIfThere(FileSystem& fs, const std::string& from, const std::string& to) {
  if (!from.empty() && existsOrRaise(fs, from)) check(fs.rename(from, to));
}

void removeIfThere(FileSystem& fs, const std::string& name) {
  if (!name.empty() && existsOrRaise(fs, name)) check(fs.remove(name));
}

}  // namespace

void writeCommitRecord(FileSystem& fs, const RunCommit& c) {
  TextWriter out;
  check(out.create(fs, kCommitWorkName));
  for (const std::string& line :
       {std::string(kRecordMark), c.callLogFile, std::to_string(c.callLogLength), c.callLogWork,
        c.excerptFile, std::to_string(c.excerptLength), c.excerptWork, c.bulletinFile,
        c.bulletinWork, std::string(kRecordEnd)}) {
    check(out.line(line));
  }
  check(out.sync());
  check(out.close());
  check(fs.rename(kCommitWorkName, kCommitRecordName));
}

bool readCommitRecord(FileSystem& fs, RunCommit* c) {
  if (!existsOrRaise(fs, kCommitRecordName)) return false;
  std::string bytes;
  check(readWholeFile(fs, kCommitRecordName, &bytes));
  LineReader in(std::move(bytes));
  std::string line[10];
  for (std::string& l : line) {
    if (!in.readLine(&l).ok()) raiseFailure(kInputPastEnd, kCommitRecordName);
  }
  if (line[0] != kRecordMark || line[9] != kRecordEnd || !in.atEnd() ||
      !parseLength(line[2], &c->callLogLength) || !parseLength(line[5], &c->excerptLength))
    raiseFailure(kBadFileName, kCommitRecordName);
  c->callLogFile = line[1];
  c->callLogWork = line[3];
  c->excerptFile = line[4];
  c->excerptWork = line[6];
  c->bulletinFile = line[7];
  c->bulletinWork = line[8];
  return true;
}

void applyCommit(FileSystem& fs, const RunCommit& c) {
  writeAt(fs, c.callLogWork, c.callLogFile, c.callLogLength);
  writeAt(fs, c.excerptWork, c.excerptFile, c.excerptLength);
  if (!c.bulletinFile.empty()) renameIfThere(fs, c.bulletinWork, c.bulletinFile);
  renameIfThere(fs, kUserStatWorkName, kUserStatName);
  removeIfThere(fs, kTempFileName);
  removeIfThere(fs, c.callLogWork);
  removeIfThere(fs, c.excerptWork);
  check(fs.remove(kCommitRecordName));
}

}  // namespace vel
