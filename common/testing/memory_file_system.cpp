// Files held in memory under case-blind DOS-style names.
#include "common/testing/memory_file_system.h"

#include <algorithm>
#include <cstring>

namespace vel::testing {
namespace {

class MemoryFile : public File {
 public:
  MemoryFile(std::shared_ptr<std::string> bytes, bool writable)
      : bytes_(std::move(bytes)), writable_(writable) {}
  Status read(uint64_t offset, void* buffer, size_t n, size_t* got) override {
    *got = 0;
    if (offset >= bytes_->size()) return Status();
    *got = std::min<uint64_t>(n, bytes_->size() - offset);
    std::memcpy(buffer, bytes_->data() + offset, *got);
    return Status();
  }
  Status write(uint64_t offset, const void* data, size_t n) override {
    if (!writable_) return Status::failure(kPermissionDenied);
    if (offset > MemoryFileSystem::kDiskSize || n > MemoryFileSystem::kDiskSize - offset)
      return Status::failure(kDiskFull);
    if (bytes_->size() < offset + n) bytes_->resize(offset + n, '\0');
    std::memcpy(bytes_->data() + offset, data, n);
    return Status();
  }
  Status append(const void* data, size_t n) override { return write(bytes_->size(), data, n); }
  Status size(uint64_t* bytes) override {
    *bytes = bytes_->size();
    return Status();
  }
  Status sync() override { return Status(); }
  Status lock() override { return Status(); }
  Status unlock() override { return Status(); }
  Status tryLock(bool* taken) override {
    *taken = true;
    return Status();
  }

 private:
  std::shared_ptr<std::string> bytes_;
  bool writable_;
};

}  // namespace

std::string MemoryFileSystem::key(const std::string& name) {
  std::string k = name;
  for (char& c : k) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return k;
}

void MemoryFileSystem::put(const std::string& name, std::string bytes) {
  files_[key(name)] = std::make_shared<std::string>(std::move(bytes));
}

const std::string* MemoryFileSystem::find(const std::string& name) const {
  auto it = files_.find(key(name));
  return it == files_.end() ? nullptr : it->second.get();
}

Status MemoryFileSystem::open(const std::string& name, OpenMode mode, std::unique_ptr<File>* file) {
  if (name.empty()) return Status::failure(kBadFileName, name);
  if (!onMappedDrive(name)) return Status::failure(kPathNotFound, name);
  auto it = files_.find(key(name));
  if (it == files_.end()) {
    if (mode == OpenMode::kRead) return Status::failure(kFileNotFound, name);
    it = files_.emplace(key(name), std::make_shared<std::string>()).first;
  } else if (mode == OpenMode::kCreate) {
    it->second->clear();
  }
  *file = std::make_unique<MemoryFile>(it->second, mode != OpenMode::kRead);
  return Status();
}

Status MemoryFileSystem::remove(const std::string& name) {
  return files_.erase(key(name)) ? Status() : Status::failure(kFileNotFound, name);
}

Status MemoryFileSystem::rename(const std::string& from, const std::string& to) {
  auto it = files_.find(key(from));
  if (it == files_.end()) return Status::failure(kFileNotFound, from);
  auto bytes = it->second;
  files_.erase(it);
  files_[key(to)] = std::move(bytes);
  return Status();
}

bool MemoryFileSystem::onMappedDrive(const std::string& name) const {
  if (drives_.empty() || name.size() < 2 || name[1] != ':') return true;
  const std::string k = key(name.substr(0, 1));
  return drives_.find(k[0]) != std::string::npos;
}

std::vector<std::string> MemoryFileSystem::names() const {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : files_) out.push_back(name);
  return out;
}

bool MemoryFileSystem::isDirectory(const std::string& name) {
  if (!onMappedDrive(name)) return false;
  std::string k = key(name);
  if (k.size() == 2 && k[1] == ':') return !drives_.empty();
  if (!k.empty() && k.back() != '\\') k += '\\';
  auto it = files_.lower_bound(k);
  return it != files_.end() && it->first.compare(0, k.size(), k) == 0;
}

Status MemoryFileSystem::probe(const std::string& name) {
  if (name.empty()) return Status::failure(kBadFileName, name);
  if (!onMappedDrive(name)) return Status::failure(kPathNotFound, name);
  return files_.count(key(name)) ? Status() : Status::failure(kFileNotFound, name);
}

}  // namespace vel::testing
