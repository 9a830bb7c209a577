// The pool file and its per-node locks.
#include "tools/bbshost/posix_node_pool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/plain_text.h"

namespace vel {
namespace {

struct Field {
  size_t at, width;
};
constexpr Field kSince{0, 19}, kCaller{20, 64}, kAddress{85, 64}, kDoorsDir{150, 105};

void put(std::string* record, Field f, const std::string& text) {
  record->replace(f.at, f.width, (text + std::string(f.width, ' ')).substr(0, f.width));
}

std::string get(std::string_view record, Field f) {
  if (record.size() < f.at) return {};
  return trimRight(std::string(record.substr(f.at, f.width)));
}

}  // namespace

std::string encodeNodeUse(const NodeUse& use) {
  std::string record(kNodeRecordSize - 1, ' ');
  put(&record, kSince, use.since);
  put(&record, kCaller, use.caller);
  put(&record, kAddress, use.address);
  put(&record, kDoorsDir, use.doorsDir);
  return record + "\n";
}

NodeUse decodeNodeUse(int node, std::string_view bytes) {
  NodeUse use;
  use.node = node;
  use.since = get(bytes, kSince);
  use.caller = get(bytes, kCaller);
  use.address = get(bytes, kAddress);
  use.doorsDir = get(bytes, kDoorsDir);
  return use;
}

NodePool::~NodePool() {
  if (fd_ >= 0) ::close(fd_);
}

Status NodePool::open(const std::string& dir, int count) {
  const std::string path = dir + "/" + kNodePoolFileName;
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return Status::fromErrno(errno, kNodePoolFileName);
  count_ = count;
  held_.assign(static_cast<size_t>(count), false);
  return Status();
}

bool NodePool::lock(int node) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(node - 1) * static_cast<off_t>(kNodeRecordSize);
  fl.l_len = static_cast<off_t>(kNodeRecordSize);
  return ::fcntl(fd_, F_SETLK, &fl) == 0;
}

bool NodePool::takeNode(int node, const NodeUse& use) {
  if (fd_ < 0 || node < 1 || node > count_ || held_[static_cast<size_t>(node - 1)]) return false;
  if (!lock(node)) return false;
  held_[static_cast<size_t>(node - 1)] = true;
  NodeUse taken = use;
  taken.node = node;
  // The doors directory of the last visit stays until this one finds it.
  if (taken.doorsDir.empty()) taken.doorsDir = record(node).doorsDir;
  write(taken);
  return true;
}

int NodePool::take(const NodeUse& use) {
  for (int node = 1; node <= count_; ++node)
    if (takeNode(node, use)) return node;
  return 0;
}

void NodePool::update(const NodeUse& use) {
  if (holds(use.node)) write(use);
}

void NodePool::release(int node) {
  if (!holds(node)) return;
  NodeUse left = record(node);
  write(NodeUse{node, "", "", "", left.doorsDir});
  struct flock fl = {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(node - 1) * static_cast<off_t>(kNodeRecordSize);
  fl.l_len = static_cast<off_t>(kNodeRecordSize);
  ::fcntl(fd_, F_SETLK, &fl);
  held_[static_cast<size_t>(node - 1)] = false;
}

bool NodePool::holds(int node) const {
  return node >= 1 && node <= count_ && held_[static_cast<size_t>(node - 1)];
}

void NodePool::write(const NodeUse& use) {
  const std::string bytes = encodeNodeUse(use);
  const off_t at = static_cast<off_t>(use.node - 1) * static_cast<off_t>(kNodeRecordSize);
  ssize_t w = ::pwrite(fd_, bytes.data(), bytes.size(), at);
  (void)w;  // the record is for the sysop and the next host: a full disk loses only it
}

NodeUse NodePool::record(int node) const {
  char buf[kNodeRecordSize];
  const off_t at = static_cast<off_t>(node - 1) * static_cast<off_t>(kNodeRecordSize);
  const ssize_t n = fd_ >= 0 ? ::pread(fd_, buf, sizeof buf, at) : -1;
  return decodeNodeUse(node, n > 0 ? std::string_view(buf, static_cast<size_t>(n)) : std::string_view());
}

std::vector<NodeUse> NodePool::nodesInUse(const std::string& dir) {
  std::vector<NodeUse> used;
  const std::string path = dir + "/" + kNodePoolFileName;
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return used;
  NodePool pool;
  pool.fd_ = fd;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  pool.count_ = static_cast<int>(size / static_cast<off_t>(kNodeRecordSize));
  pool.held_.assign(static_cast<size_t>(pool.count_), false);
  for (int node = 1; node <= pool.count_; ++node)
    if (pool.inUse(node)) used.push_back(pool.record(node));
  return used;
}

bool NodePool::inUse(int node) const {
  if (holds(node)) return true;
  if (fd_ < 0 || node < 1) return false;
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(node - 1) * static_cast<off_t>(kNodeRecordSize);
  fl.l_len = static_cast<off_t>(kNodeRecordSize);
  if (::fcntl(fd_, F_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

}  // namespace vel
