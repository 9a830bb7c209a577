// File systems that fail on purpose: chosen failure codes, or a kill in the
// middle of a change.
#include "common/testing/fault_file_system.h"

#include <signal.h>

#include <utility>

namespace vel::testing {

namespace {

class FaultyFile : public File {
 public:
  FaultyFile(std::unique_ptr<File> inner, int writeFailure)
      : inner_(std::move(inner)), writeFailure_(writeFailure) {}
  Status read(uint64_t o, void* b, size_t n, size_t* got) override { return inner_->read(o, b, n, got); }
  Status write(uint64_t o, const void* d, size_t n) override {
    if (writeFailure_) return Status::failure(writeFailure_);
    return inner_->write(o, d, n);
  }
  Status append(const void* d, size_t n) override {
    if (writeFailure_) return Status::failure(writeFailure_);
    return inner_->append(d, n);
  }
  Status size(uint64_t* bytes) override { return inner_->size(bytes); }
  Status sync() override { return inner_->sync(); }
  Status lock() override { return inner_->lock(); }
  Status unlock() override { return inner_->unlock(); }
  Status tryHold(bool* taken) override { return inner_->tryHold(taken); }

 private:
  std::unique_ptr<File> inner_;
  int writeFailure_;
};

class KillingFile : public File {
 public:
  KillingFile(std::unique_ptr<File> inner, std::string name, KillingFileSystem& fs)
      : inner_(std::move(inner)), name_(std::move(name)), fs_(fs) {}
  Status read(uint64_t o, void* b, size_t n, size_t* got) override { return inner_->read(o, b, n, got); }
  Status write(uint64_t o, const void* d, size_t n) override {
    Status s = inner_->write(o, d, n / 2);
    fs_.step(name_, true);
    if (!s.ok()) return s;
    return inner_->write(o + n / 2, static_cast<const char*>(d) + n / 2, n - n / 2);
  }
  Status append(const void* d, size_t n) override {
    fs_.step(name_, true);
    return inner_->append(d, n);
  }
  Status size(uint64_t* bytes) override { return inner_->size(bytes); }
  Status sync() override {
    fs_.step(name_, false);
    return inner_->sync();
  }
  Status lock() override { return inner_->lock(); }
  Status unlock() override { return inner_->unlock(); }
  Status tryHold(bool* taken) override { return inner_->tryHold(taken); }

 private:
  std::unique_ptr<File> inner_;
  std::string name_;
  KillingFileSystem& fs_;
};

}  // namespace

Status FaultyFileSystem::open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) {
  opened.push_back(name);
  if (auto it = failOpen.find(name); it != failOpen.end()) return Status::failure(it->second, name);
  std::unique_ptr<File> inner;
  Status s = inner_.open(name, mode, &inner);
  if (!s.ok()) return s;
  int wf = 0;
  if (auto it = failWrites.find(name); it != failWrites.end()) wf = it->second;
  *file = std::make_unique<FaultyFile>(std::move(inner), wf);
  return Status();
}

Status FaultyFileSystem::remove(const std::string& name) {
  if (auto it = failRemove.find(name); it != failRemove.end()) return Status::failure(it->second, name);
  return inner_.remove(name);
}

Status FaultyFileSystem::rename(const std::string& from, const std::string& to) {
  if (auto it = failRename.find(from); it != failRename.end()) return Status::failure(it->second, from);
  return inner_.rename(from, to);
}

void KillingFileSystem::step(const std::string& name, bool isWrite) {
  if (isWrite && !lastFile_.empty() && name == lastFile_) done_ = true;
  if (!done_ && ++ops_ == killAt_) ::raise(SIGKILL);
}

Status KillingFileSystem::open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) {
  step(name, false);
  std::unique_ptr<File> inner;
  Status s = inner_.open(name, mode, &inner);
  if (s.ok()) *file = std::make_unique<KillingFile>(std::move(inner), name, *this);
  return s;
}

Status KillingFileSystem::remove(const std::string& name) {
  step(name, false);
  return inner_.remove(name);
}

Status KillingFileSystem::rename(const std::string& from, const std::string& to) {
  step(from, false);
  return inner_.rename(from, to);
}

}  // namespace vel::testing
