// A test-only switch of the real file system: with VEL_TEST_FILE_FAULT set,
// the program is killed, or finds the disk full, at one chosen file operation,
// so that process-level tests can stop a built program at every point that
// changes a file. Without the variable the file system is returned unchanged.
#include <signal.h>

#include <cstdlib>
#include <string>

#include "common/platform/posix_platform.h"

namespace vel {
namespace {

// Counts the operations that change files: every open, rename and delete,
// and every write, append and sync. At the chosen one, "kill@N" raises
// SIGKILL (after half of a write's bytes are written, before anything else);
// "full@N" makes that write or append fail as a full disk does, after half of
// its bytes, and makes every write after it fail the same way.
class FaultSwitchFileSystem : public FileSystem {
 public:
  FaultSwitchFileSystem(std::unique_ptr<FileSystem> inner, bool kill, long at)
      : inner_(std::move(inner)), kill_(kill), at_(at) {}

  enum class Fault { kNone, kKill, kFull };

  // An operation other than a write starts.
  void step() {
    if (++ops_ != at_) return;
    if (kill_) ::raise(SIGKILL);
    full_ = true;
  }
  // A write starts: what happens to it.
  Fault atWrite() {
    if (++ops_ == at_) {
      if (kill_) return Fault::kKill;
      full_ = true;
    }
    return full_ ? Fault::kFull : Fault::kNone;
  }

  Status open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) override;
  Status remove(const std::string& name) override {
    step();
    return inner_->remove(name);
  }
  Status rename(const std::string& from, const std::string& to) override {
    step();
    return inner_->rename(from, to);
  }
  Status probe(const std::string& name) override { return inner_->probe(name); }

 private:
  std::unique_ptr<FileSystem> inner_;
  bool kill_;
  long at_;
  long ops_ = 0;
  bool full_ = false;
};

class FaultSwitchFile : public File {
 public:
  FaultSwitchFile(std::unique_ptr<File> inner, std::string name, FaultSwitchFileSystem& fs)
      : inner_(std::move(inner)), name_(std::move(name)), fs_(fs) {}

  Status read(uint64_t o, void* b, size_t n, size_t* got) override {
    return inner_->read(o, b, n, got);
  }
  Status write(uint64_t o, const void* d, size_t n) override {
    const auto fault = fs_.atWrite();
    if (fault == FaultSwitchFileSystem::Fault::kNone) return inner_->write(o, d, n);
    return halfDone(fault, inner_->write(o, d, n / 2));
  }
  Status append(const void* d, size_t n) override {
    const auto fault = fs_.atWrite();
    if (fault == FaultSwitchFileSystem::Fault::kNone) return inner_->append(d, n);
    return halfDone(fault, inner_->append(d, n / 2));
  }
  Status size(uint64_t* bytes) override { return inner_->size(bytes); }
  Status sync() override {
    fs_.step();
    return inner_->sync();
  }
  Status lock() override { return inner_->lock(); }
  Status unlock() override { return inner_->unlock(); }
  Status tryHold(bool* taken) override { return inner_->tryHold(taken); }

 private:
  // A write stopped after half of its bytes: killed there, or the disk full.
  static Status halfDone(FaultSwitchFileSystem::Fault fault, const Status& half) {
    if (fault == FaultSwitchFileSystem::Fault::kKill) ::raise(SIGKILL);
    return half.ok() ? Status::failure(kDiskFull) : half;
  }

  std::unique_ptr<File> inner_;
  std::string name_;
  FaultSwitchFileSystem& fs_;
};

Status FaultSwitchFileSystem::open(const std::string& name, OpenMode mode,
                                   std::unique_ptr<File>* file) {
  step();
  std::unique_ptr<File> inner;
  Status s = inner_->open(name, mode, &inner);
  if (s.ok()) *file = std::make_unique<FaultSwitchFile>(std::move(inner), name, *this);
  return s;
}

}  // namespace

std::unique_ptr<FileSystem> withTestFileFault(std::unique_ptr<FileSystem> files) {
  const char* setting = std::getenv("VEL_TEST_FILE_FAULT");
  if (setting == nullptr) return files;
  const std::string s = setting;
  const size_t at = s.find('@');
  const std::string kind = s.substr(0, at);
  if (at == std::string::npos || (kind != "kill" && kind != "full")) return files;
  const long n = std::strtol(s.c_str() + at + 1, nullptr, 10);
  if (n < 1) return files;
  return std::make_unique<FaultSwitchFileSystem>(std::move(files), kind == "kill", n);
}

}  // namespace vel
