// The inherited line descriptor as VEL_LINE_FD names it, over real
// descriptors of the test process.
#include "common/platform/posix_inherited_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vel {
namespace {

// Sets VEL_LINE_FD for one case and restores what was there.
class LineVariable {
 public:
  LineVariable() {
    const char* old = ::getenv(kLineDescriptorVariable);
    if (old) saved_ = old, had_ = true;
  }
  ~LineVariable() {
    if (had_) ::setenv(kLineDescriptorVariable, saved_.c_str(), 1);
    else ::unsetenv(kLineDescriptorVariable);
  }
  void set(const std::string& value) { ::setenv(kLineDescriptorVariable, value.c_str(), 1); }
  void unset() { ::unsetenv(kLineDescriptorVariable); }

 private:
  std::string saved_;
  bool had_ = false;
};

TEST(PosixInheritedLine, OnlyAnOpenDescriptorAboveTheStandardOnesIsHandedOn) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const int openFd = pipeFds[0];
  ::close(pipeFds[1]);
  const int closedFd = pipeFds[1];
  const std::string openText = std::to_string(openFd);
  struct Case {
    bool set;
    std::string value;
    int expected;
  };
  const std::vector<Case> cases = {
      {false, "", 0},
      {true, "", 0},
      {true, openText, openFd},
      {true, "0" + openText, openFd},
      {true, std::to_string(closedFd), 0},
      {true, "2", 0},
      {true, "0", 0},
      {true, " " + openText, 0},
      {true, openText + " ", 0},
      {true, "+" + openText, 0},
      {true, "-" + openText, 0},
      {true, openText + "x", 0},
      {true, "99999999999999999999", 0},
  };
  PosixInheritedLine line;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set ? "VEL_LINE_FD=[" + c.value + "]" : "VEL_LINE_FD unset");
    LineVariable variable;
    if (c.set) variable.set(c.value);
    else variable.unset();
    EXPECT_EQ(line.descriptor(), c.expected);
  }
  ::close(openFd);
}

}  // namespace
}  // namespace vel
