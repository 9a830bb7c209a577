// The password book as a file of the host's directory, BBSHOST.PWD, readable
// by its owner alone: one line per claimed name, "NAME<tab>HASH<tab>LEVEL
// <tab>MINUTES" (LEVEL and MINUTES may be empty), HASH a yescrypt string of
// libcrypt. Every change rewrites it whole (a work file, synced, renamed
// over it) under a lock that every host of the directory takes.
#ifndef VEL_TOOLS_BBSHOST_POSIX_PASSWORD_BOOK_H
#define VEL_TOOLS_BBSHOST_POSIX_PASSWORD_BOOK_H

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "tools/bbshost/password_book.h"

namespace vel {

inline constexpr const char* kPasswordFileName = "BBSHOST.PWD";

// One line of the file.
struct AccountLine {
  std::string name, hash;
  int securityLevel = -1;
  int minutesLeft = -1;
};

// The lines of the file's text; lines that are not of the form are left out.
std::vector<AccountLine> parseAccounts(const std::string& text);
std::string formatAccounts(const std::vector<AccountLine>& lines);

class FilePasswordBook : public PasswordBook {
 public:
  // The book in the Linux directory dir.
  explicit FilePasswordBook(std::string dir) : dir_(std::move(dir)) {}

  CallerAccount lookup(const std::string& name) override;
  bool verify(const std::string& name, const std::string& password) override;
  Status claim(const std::string& name, const std::string& password) override;

  // The sysop's change of a name's level or minutes (bbshost --set-level,
  // --set-minutes); kFileNotFound for a name not claimed.
  Status setLevel(const std::string& name, int level);
  Status setMinutes(const std::string& name, int minutes);

 private:
  // Reads the book under its lock, lets change alter it, writes it whole
  // when change returns true.
  template <class Change>
  Status update(Change change);
  std::vector<AccountLine> read() const;

  std::string dir_;
};

// A password's slow work (its yescrypt hash) in a child process: the host's
// one loop serves every other caller meanwhile, and the hash's memory is
// never the host's.
class PasswordWork {
 public:
  PasswordWork() = default;
  ~PasswordWork();
  PasswordWork(const PasswordWork&) = delete;
  PasswordWork& operator=(const PasswordWork&) = delete;

  // Checks password against name's hash in book (claim false), or claims
  // name with it (claim true). False when no child could be started.
  bool start(FilePasswordBook& book, bool claim, const std::string& name, const std::string& password);
  // Readable once the outcome is there; -1 when no work runs.
  int fd() const { return fd_; }
  // The outcome, once fd() is readable: the password right, the name claimed.
  bool finish();

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
};

// A yescrypt hash of password with a new random salt; "" when libcrypt
// cannot make one.
std::string hashPassword(const std::string& password);
// Whether password hashes to hash (compared in constant time).
bool passwordMatches(const std::string& password, const std::string& hash);

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_POSIX_PASSWORD_BOOK_H
