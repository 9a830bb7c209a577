// The password book's file, its lock and its hashes.
#include "tools/bbshost/posix_password_book.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "common/text_file.h"

namespace vel {
namespace {

// Fields of a line, split at tabs.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

int numberOrNone(const std::string& text) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789-") != std::string::npos) return -1;
  return std::atoi(text.c_str());
}

std::string readAll(int fd) {
  std::string text;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buf, static_cast<size_t>(n));
  }
}

// The file's lock, held while the book is read and rewritten; it lies on a
// file of its own, since the book itself is replaced by a rename.
class BookLock {
 public:
  explicit BookLock(const std::string& dir) {
    fd_ = ::open((dir + "/BBSHOST.LCK").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~BookLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

std::vector<AccountLine> parseAccounts(const std::string& text) {
  std::vector<AccountLine> lines;
  LineReader reader(text);
  std::string line;
  while (!reader.atEnd() && reader.readLine(&line).ok()) {
    const std::vector<std::string> f = fields(line);
    if (f.size() < 2 || f[0].empty() || f[1].empty()) continue;
    AccountLine a;
    a.name = f[0];
    a.hash = f[1];
    if (f.size() > 2) a.securityLevel = numberOrNone(f[2]);
    if (f.size() > 3) a.minutesLeft = numberOrNone(f[3]);
    lines.push_back(a);
  }
  return lines;
}

std::string formatAccounts(const std::vector<AccountLine>& lines) {
  std::string text;
  for (const AccountLine& a : lines) {
    text += a.name + "\t" + a.hash + "\t" + (a.securityLevel >= 0 ? std::to_string(a.securityLevel) : "") + "\t" +
            (a.minutesLeft >= 0 ? std::to_string(a.minutesLeft) : "") + "\n";
  }
  return text;
}

std::string hashPassword(const std::string& password) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (::crypt_gensalt_rn("$y$", 0, nullptr, 0, salt, sizeof salt) == nullptr) return {};
  auto data = std::make_unique<struct crypt_data>();
  const char* hash = ::crypt_r(password.c_str(), salt, data.get());
  if (hash == nullptr || hash[0] == '*') return {};
  return hash;
}

bool passwordMatches(const std::string& password, const std::string& hash) {
  if (hash.empty()) return false;
  auto data = std::make_unique<struct crypt_data>();
  const char* made = ::crypt_r(password.c_str(), hash.c_str(), data.get());
  if (made == nullptr || made[0] == '*') return false;
  const size_t n = std::strlen(made);
  if (n != hash.size()) return false;
  unsigned char differ = 0;
  for (size_t i = 0; i < n; ++i) differ |= static_cast<unsigned char>(made[i] ^ hash[i]);
  return differ == 0;
}

PasswordWork::~PasswordWork() {
  if (fd_ >= 0) ::close(fd_);
  if (pid_ > 0) ::kill(pid_, SIGKILL);  // the host's loop reaps it
}

bool PasswordWork::start(FilePasswordBook& book, bool claim, const std::string& name, const std::string& password) {
  int result[2];
  if (::pipe2(result, O_CLOEXEC) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(result[0]);
    ::close(result[1]);
    return false;
  }
  if (pid == 0) {
    const char outcome = (claim ? book.claim(name, password).ok() : book.verify(name, password)) ? 'Y' : 'N';
    ssize_t w = ::write(result[1], &outcome, 1);
    (void)w;
    ::_exit(0);
  }
  ::close(result[1]);
  pid_ = pid;
  fd_ = result[0];
  return true;
}

bool PasswordWork::finish() {
  char outcome = 'N';
  ssize_t n;
  do {
    n = ::read(fd_, &outcome, 1);
  } while (n < 0 && errno == EINTR);
  ::close(fd_);
  fd_ = -1;
  pid_ = -1;
  return n == 1 && outcome == 'Y';
}

std::vector<AccountLine> FilePasswordBook::read() const {
  const int fd = ::open((dir_ + "/" + kPasswordFileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const std::string text = readAll(fd);
  ::close(fd);
  return parseAccounts(text);
}

CallerAccount FilePasswordBook::lookup(const std::string& name) {
  for (const AccountLine& a : read())
    if (a.name == name) return CallerAccount{true, a.securityLevel, a.minutesLeft};
  return CallerAccount{};
}

bool FilePasswordBook::verify(const std::string& name, const std::string& password) {
  for (const AccountLine& a : read())
    if (a.name == name) return passwordMatches(password, a.hash);
  return false;
}

template <class Change>
Status FilePasswordBook::update(Change change) {
  BookLock lock(dir_);
  if (!lock.held()) return Status::fromErrno(errno, "BBSHOST.LCK");
  std::vector<AccountLine> lines = read();
  Status s = change(&lines);
  if (!s.ok()) return s;
  // Whole or not at all, and never readable by anyone but the owner.
  const std::string path = dir_ + "/" + kPasswordFileName;
  const std::string work = dir_ + "/BBSHOST.$$$";
  const int fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return Status::fromErrno(errno, "BBSHOST.$$$");
  ::fchmod(fd, 0600);
  const std::string text = formatAccounts(lines);
  size_t done = 0;
  int error = 0;
  while (done < text.size()) {
    const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      error = w < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(w);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  ::close(fd);
  if (error == 0 && ::rename(work.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(work.c_str());
    return Status::fromErrno(error, kPasswordFileName);
  }
  const int dirFd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return Status();
}

Status FilePasswordBook::claim(const std::string& name, const std::string& password) {
  const std::string hash = hashPassword(password);
  if (hash.empty()) return Status::failure(kDeviceIoError, kPasswordFileName).withReason("libcrypt made no hash");
  return update([&](std::vector<AccountLine>* lines) {
    for (const AccountLine& a : *lines)
      if (a.name == name) return Status::failure(kPathFileAccessError, name).withReason("the name is claimed already");
    lines->push_back(AccountLine{name, hash, -1, -1});
    return Status();
  });
}

Status FilePasswordBook::setLevel(const std::string& name, int level) {
  return update([&](std::vector<AccountLine>* lines) {
    for (AccountLine& a : *lines)
      if (a.name == name) {
        a.securityLevel = level;
        return Status();
      }
    return Status::failure(kFileNotFound, name).withReason("no caller has claimed that name");
  });
}

Status FilePasswordBook::setMinutes(const std::string& name, int minutes) {
  return update([&](std::vector<AccountLine>* lines) {
    for (AccountLine& a : *lines)
      if (a.name == name) {
        a.minutesLeft = minutes;
        return Status();
      }
    return Status::failure(kFileNotFound, name).withReason("no caller has claimed that name");
  });
}

}  // namespace vel
