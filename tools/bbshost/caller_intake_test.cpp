// The name questions to a telnet caller: what is shown, what is kept.
#include "tools/bbshost/caller_intake.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(CallerIntake, TypedNames) {
  struct Row {
    const char* name;
    std::string first, last;  // given on the command line
    std::vector<std::string> typed;
    std::string shown;  // after the first prompt
    std::string keptFirst, keptLast;
  } rows[] = {
      {"both asked", "", "", {"jane\r", "doe\r"}, "jane\r\nLast name: doe\r\n", "JANE", "DOE"},
      {"backspace and delete correct", "", "", {"jx\bane\r", "dooo\x7f\x7f" "e\r"},
       "jx\b \bane\r\nLast name: dooo\b \b\b \be\r\n", "JANE", "DOE"},
      {"control characters are neither shown nor kept", "", "",
       {"ja\x1bne\x01\r", "d\x7f\x7f" "doe\r"}, "jane\r\nLast name: d\b \bdoe\r\n", "JANE", "DOE"},
      {"8-bit controls too, as one byte and in UTF-8", "", "",
       {"ja\x9b" "2Jne\r", "\xc2\x9b" "doe\r"}, "ja2Jne\r\nLast name: \xc2" "doe\r\n", "JA2JNE", "\xc2" "DOE"},
      {"an empty answer is asked again", "", "", {"\r", "  \r", "al\r", "b\r"},
       "\r\nFirst name:   \r\nFirst name: al\r\nLast name: b\r\n", "AL", "B"},
      {"cut to the field width", "", "", {"abcdefghijklmnopqrstuvwxyz\r", "o'neil-smith jr\r"},
       "abcdefghijklmnopqrstuvwxyz\r\nLast name: o'neil-smith jr\r\n", "ABCDEFGHIJKLMNO",
       "O'NEIL-SMITH JR"},
      {"only the last name asked", "JOHN", "", {"doe\r"}, "doe\r\n", "JOHN", "DOE"},
      {"names in one burst, rest ignored", "", "", {"jane\rdoe\rmore"}, "jane\r\nLast name: doe\r\n",
       "JANE", "DOE"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CallerIntake intake(r.first, r.last);
    EXPECT_EQ(intake.begin(), r.first.empty() ? "First name: " : "Last name: ");
    std::string shown;
    for (const std::string& t : r.typed) shown += intake.type(t);
    EXPECT_EQ(shown, r.shown);
    EXPECT_TRUE(intake.done());
    EXPECT_EQ(intake.firstName(), r.keptFirst);
    EXPECT_EQ(intake.lastName(), r.keptLast);
  }
}

TEST(CallerIntake, NothingAskedWhenBothNamesAreGiven) {
  CallerIntake intake("JOHN", "DOE");
  EXPECT_EQ(intake.begin(), "");
  EXPECT_TRUE(intake.done());
}

}  // namespace
}  // namespace vel
