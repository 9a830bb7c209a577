// The host's questions to a telnet caller before the visit: "First name: "
// and "Last name: ", each typed with echo and Backspace, cleaned and cut to
// the host's field width; an answer that comes out empty is asked again.
#ifndef VEL_TOOLS_BBSHOST_CALLER_INTAKE_H
#define VEL_TOOLS_BBSHOST_CALLER_INTAKE_H

#include <string>
#include <string_view>

namespace vel {

class CallerIntake {
 public:
  // Asks only for the names that are empty here.
  CallerIntake(std::string firstName, std::string lastName);
  // The first prompt; empty when both names are known.
  std::string begin();
  // Takes typed bytes; returns what the caller is shown (echo, next prompt).
  std::string type(std::string_view bytes);
  bool done() const { return !firstName_.empty() && !lastName_.empty(); }
  const std::string& firstName() const { return firstName_; }
  const std::string& lastName() const { return lastName_; }

 private:
  std::string prompt() const;

  std::string firstName_;
  std::string lastName_;
  std::string typed_;
};

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_CALLER_INTAKE_H
