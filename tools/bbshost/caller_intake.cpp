// The name questions to a telnet caller.
#include "tools/bbshost/caller_intake.h"

#include "common/plain_text.h"
#include "tools/bbshost/door_info_file.h"

namespace vel {
namespace {

// Typing stops being taken past this length; the answer is cut to the
// field width anyway.
constexpr size_t kTypedLimit = 60;

}  // namespace

CallerIntake::CallerIntake(std::string firstName, std::string lastName)
    : firstName_(std::move(firstName)), lastName_(std::move(lastName)) {}

std::string CallerIntake::prompt() const {
  if (firstName_.empty()) return "First name: ";
  if (lastName_.empty()) return "Last name: ";
  return {};
}

std::string CallerIntake::begin() { return prompt(); }

std::string CallerIntake::type(std::string_view bytes) {
  std::string shown;
  for (char c : bytes) {
    if (done()) break;
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') {
      const std::string name = cleanName(typed_);
      typed_.clear();
      shown += "\r\n";
      if (!name.empty()) (firstName_.empty() ? firstName_ : lastName_) = name;
      shown += prompt();
    } else if (c == '\b' || u == 127) {
      if (!typed_.empty()) {
        typed_.pop_back();
        shown += "\b \b";
      }
    } else if (!isControlByte(c) && typed_.size() < kTypedLimit) {
      typed_ += c;
      shown += c;
    }
  }
  return shown;
}

}  // namespace vel
