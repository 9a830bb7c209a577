// The callers who have claimed a name on this BBS: each name's password (as a
// salted slow hash, never the password itself) and the security level and
// minutes the sysop gave it.
#ifndef VEL_TOOLS_BBSHOST_PASSWORD_BOOK_H
#define VEL_TOOLS_BBSHOST_PASSWORD_BOOK_H

#include <string>

#include "common/failure.h"

namespace vel {

// A claimed name: its level and minutes, -1 where the sysop set none (the
// host's defaults hold then).
struct CallerAccount {
  bool known = false;
  int securityLevel = -1;
  int minutesLeft = -1;
};

class PasswordBook {
 public:
  virtual ~PasswordBook() = default;
  // The account of name ("JANE DOE"); known false for a name not claimed.
  virtual CallerAccount lookup(const std::string& name) = 0;
  // Whether password is the password of the claimed name.
  virtual bool verify(const std::string& name, const std::string& password) = 0;
  // Claims name with password (a name claimed meanwhile by another caller
  // is a failure: kPathFileAccessError).
  virtual Status claim(const std::string& name, const std::string& password) = 0;
};

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_PASSWORD_BOOK_H
