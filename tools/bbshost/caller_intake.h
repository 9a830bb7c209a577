// The host's questions to a caller before the visit: "First name: " and
// "Last name: ", each typed with echo and Backspace, cleaned and cut to the
// host's field width (an answer that comes out empty is asked again); then,
// with a password book, the name's password (three tries, a pause after
// each wrong one), or for a name not claimed yet a new password typed twice.
// The slow work of a password (its hash) is the caller's to do: the intake
// asks for it (pending) and is told the outcome (checked, claimed).
#ifndef VEL_TOOLS_BBSHOST_CALLER_INTAKE_H
#define VEL_TOOLS_BBSHOST_CALLER_INTAKE_H

#include <string>
#include <string_view>

#include "tools/bbshost/password_book.h"

namespace vel {

inline constexpr size_t kShortestPassword = 4;
inline constexpr int kPasswordTries = 3;

class CallerIntake {
 public:
  // Asks only for the names that are empty here; without a book, asks no
  // password. The book is only looked in (lookup). With asks false nothing
  // is asked: the names are a parent BBS's, a last name perhaps empty.
  CallerIntake(std::string firstName, std::string lastName, PasswordBook* book = nullptr, bool asks = true);
  // The first prompt; empty when nothing is to be asked.
  std::string begin();
  // Takes typed bytes; returns what the caller is shown (echo, next prompt).
  // A password is echoed as stars.
  std::string type(std::string_view bytes);
  // The caller may start the visit.
  bool done() const { return state_ == State::kDone; }
  // The last try was wrong: the caller is to be hung up.
  bool refused() const { return state_ == State::kRefused; }
  // After a wrong password: keys are not taken until resume().
  bool paused() const { return state_ == State::kPaused; }
  std::string resume();
  // A password waits to be checked against the name's hash, or a new one
  // to claim the name with; no key is taken until checked() or claimed()
  // has told the outcome, which returns what the caller is shown.
  enum class Pending { kNone, kCheck, kClaim };
  Pending pending() const;
  const std::string& pendingPassword() const { return password_; }
  std::string checked(bool right);
  std::string claimed(bool ok);
  // The name as the book keeps it: "JANE DOE".
  std::string bookName() const { return firstName_ + " " + lastName_; }
  const std::string& firstName() const { return firstName_; }
  const std::string& lastName() const { return lastName_; }
  // The claimed name's account (after done()).
  const CallerAccount& account() const { return account_; }

 private:
  enum class State { kFirst, kLast, kPassword, kNewPassword, kRepeat, kChecking, kClaiming, kPaused, kDone, kRefused };
  std::string prompt() const;
  // The answer typed in the current state is complete.
  std::string answered(const std::string& answer);
  // After the last name: the password questions, or done.
  std::string afterNames();
  bool secret() const { return state_ == State::kPassword || state_ == State::kNewPassword || state_ == State::kRepeat; }

  std::string firstName_;
  std::string lastName_;
  PasswordBook* book_;
  bool asks_;
  CallerAccount account_;
  State state_ = State::kFirst;
  std::string typed_;
  std::string newPassword_;
  std::string password_;  // the one pending
  int misses_ = 0;
};

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_CALLER_INTAKE_H
