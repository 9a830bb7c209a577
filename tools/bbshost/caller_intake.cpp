// The name and password questions to a caller.
#include "tools/bbshost/caller_intake.h"

#include "common/plain_text.h"
#include "tools/bbshost/door_info_file.h"

namespace vel {
namespace {

// Typing stops being taken past this length; a name is cut to the field
// width anyway.
constexpr size_t kTypedLimit = 60;

}  // namespace

CallerIntake::CallerIntake(std::string firstName, std::string lastName, PasswordBook* book, bool asks)
    : firstName_(std::move(firstName)), lastName_(std::move(lastName)), book_(book), asks_(asks) {}

std::string CallerIntake::prompt() const {
  switch (state_) {
    case State::kFirst: return "First name: ";
    case State::kLast: return "Last name: ";
    case State::kPassword: return "Password: ";
    case State::kNewPassword: return "New password: ";
    case State::kRepeat: return "Again: ";
    default: return {};
  }
}

std::string CallerIntake::begin() {
  if (!firstName_.empty()) state_ = State::kLast;
  if (!asks_ || (state_ == State::kLast && !lastName_.empty())) {
    // Names the sysop gave on the command line are not asked, nor claimed.
    state_ = State::kDone;
    return {};
  }
  return prompt();
}

std::string CallerIntake::afterNames() {
  if (!book_) {
    state_ = State::kDone;
    return {};
  }
  account_ = book_->lookup(firstName_ + " " + lastName_);
  if (account_.known) {
    state_ = State::kPassword;
    return prompt();
  }
  state_ = State::kNewPassword;
  return "This name is new here: choose a password to claim it.\r\n" + prompt();
}

std::string CallerIntake::answered(const std::string& answer) {
  switch (state_) {
    case State::kFirst:
    case State::kLast: {
      const std::string name = cleanName(answer);
      if (name.empty()) return prompt();
      if (state_ == State::kFirst) {
        firstName_ = name;
        if (!lastName_.empty()) return afterNames();
        state_ = State::kLast;
        return prompt();
      }
      lastName_ = name;
      return afterNames();
    }
    case State::kPassword:
      password_ = answer;
      state_ = State::kChecking;
      return {};
    case State::kNewPassword:
      if (answer.size() < kShortestPassword) {
        return "At least " + std::to_string(kShortestPassword) + " characters, please.\r\n" + prompt();
      }
      newPassword_ = answer;
      state_ = State::kRepeat;
      return prompt();
    case State::kRepeat: {
      const std::string password = newPassword_;
      newPassword_.clear();
      if (answer != password) {
        state_ = State::kNewPassword;
        return "The two were not the same.\r\n" + prompt();
      }
      password_ = password;
      state_ = State::kClaiming;
      return {};
    }
    default:
      return {};
  }
}

CallerIntake::Pending CallerIntake::pending() const {
  if (state_ == State::kChecking) return Pending::kCheck;
  if (state_ == State::kClaiming) return Pending::kClaim;
  return Pending::kNone;
}

std::string CallerIntake::checked(bool right) {
  if (state_ != State::kChecking) return {};
  for (char& ch : password_) ch = '\0';
  password_.clear();
  if (right) {
    state_ = State::kDone;
    return {};
  }
  if (++misses_ >= kPasswordTries) {
    state_ = State::kRefused;
    return "Wrong password. Goodbye.\r\n";
  }
  state_ = State::kPaused;
  return "Wrong password.\r\n";
}

std::string CallerIntake::claimed(bool ok) {
  if (state_ != State::kClaiming) return {};
  for (char& ch : password_) ch = '\0';
  password_.clear();
  account_ = book_->lookup(bookName());
  if (ok) {
    state_ = State::kDone;
    return {};
  }
  // Claimed by another caller meanwhile (or the book cannot be written):
  // the name is that caller's now.
  state_ = account_.known ? State::kPassword : State::kRefused;
  return account_.known ? "That name was claimed just now. " + prompt()
                        : "The name cannot be claimed now. Goodbye.\r\n";
}

std::string CallerIntake::resume() {
  if (state_ != State::kPaused) return {};
  state_ = State::kPassword;
  return prompt();
}

std::string CallerIntake::type(std::string_view bytes) {
  std::string shown;
  for (char c : bytes) {
    if (done() || refused() || paused() || pending() != Pending::kNone) break;
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') {
      std::string answer;
      answer.swap(typed_);
      shown += "\r\n";
      shown += answered(answer);
      // Nothing of a password stays in memory longer than its check.
      for (char& ch : answer) ch = '\0';
      if (pending() != Pending::kNone) break;
    } else if (c == '\b' || u == 127) {
      if (!typed_.empty()) {
        typed_.pop_back();
        shown += "\b \b";
      }
    } else if (!isControlByte(c) && typed_.size() < kTypedLimit) {
      typed_ += c;
      shown += secret() ? '*' : c;
    }
  }
  return shown;
}

}  // namespace vel
