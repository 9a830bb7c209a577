// The name questions to a telnet caller: what is shown, what is kept.
#include "tools/bbshost/caller_intake.h"

#include <gtest/gtest.h>

#include <map>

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

// A password book in memory; a claim is kept with the password itself.
class MemoryBook : public PasswordBook {
 public:
  CallerAccount lookup(const std::string& name) override {
    auto it = passwords.find(name);
    return it == passwords.end() ? CallerAccount{} : CallerAccount{true, levels[name], -1};
  }
  bool verify(const std::string& name, const std::string& password) override {
    ++checks;
    auto it = passwords.find(name);
    return it != passwords.end() && it->second == password;
  }
  Status claim(const std::string& name, const std::string& password) override {
    if (passwords.count(name)) return Status::failure(kPathFileAccessError, name);
    passwords[name] = password;
    return Status();
  }
  std::map<std::string, std::string> passwords;
  std::map<std::string, int> levels;
  int checks = 0;
};

// Types bytes and does what the intake asks of the book, as the host does.
std::string typeInto(CallerIntake& intake, PasswordBook& book, const std::string& bytes) {
  std::string shown = intake.type(bytes);
  for (;;) {
    if (intake.pending() == CallerIntake::Pending::kCheck) {
      shown += intake.checked(book.verify(intake.bookName(), intake.pendingPassword()));
    } else if (intake.pending() == CallerIntake::Pending::kClaim) {
      shown += intake.claimed(book.claim(intake.bookName(), intake.pendingPassword()).ok());
    } else {
      return shown;
    }
  }
}

// A typed name is claimed with a password typed twice, or asked for its
// password: three tries, a pause after each wrong one; passwords show as
// stars.
TEST(CallerIntake, PasswordsOfClaimedNames) {
  struct Row {
    const char* name;
    bool claimed;                    // JANE DOE has claimed her name, with OLDPASS
    std::vector<std::string> typed;  // after "jane\r" "doe\r"; "pause" ends a pause
    std::string shown;               // after the names' echo
    bool done, refused;
    std::string stored;  // JANE DOE's password afterwards
  } rows[] = {
      {"a new name claimed", false, {"s3cret\r", "s3cret\r"},
       "This name is new here: choose a password to claim it.\r\nNew password: ******\r\nAgain: ******\r\n",
       true, false, "s3cret"},
      {"too short, then two that differ, then the same", false,
       {"abc\r", "abcd\r", "abce\r", "wxyz\r", "wxyz\r"},
       "This name is new here: choose a password to claim it.\r\nNew password: ***\r\n"
       "At least 4 characters, please.\r\nNew password: ****\r\nAgain: ****\r\n"
       "The two were not the same.\r\nNew password: ****\r\nAgain: ****\r\n",
       true, false, "wxyz"},
      {"a claimed name, its password", true, {"OLDPASS\r"}, "Password: *******\r\n", true, false, "OLDPASS"},
      {"a claimed name, Backspace corrects", true, {"OLDPASX\b", "S\r"}, "Password: *******\b \b*\r\n", true, false,
       "OLDPASS"},
      {"wrong twice, then right", true, {"nope\r", "pause", "oldpass\r", "pause", "OLDPASS\r"},
       "Password: ****\r\nWrong password.\r\nPassword: *******\r\nWrong password.\r\nPassword: *******\r\n",
       true, false, "OLDPASS"},
      {"wrong three times", true, {"a\r", "pause", "b\r", "pause", "c\r"},
       "Password: *\r\nWrong password.\r\nPassword: *\r\nWrong password.\r\nPassword: *\r\n"
       "Wrong password. Goodbye.\r\n",
       false, true, "OLDPASS"},
      {"keys during the pause are not taken", true, {"a\r", "OLDPASS\r", "pause", "OLDPASS\r"},
       "Password: *\r\nWrong password.\r\nPassword: *******\r\n", true, false, "OLDPASS"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    MemoryBook book;
    if (r.claimed) book.passwords["JANE DOE"] = "OLDPASS";
    CallerIntake intake("", "", &book);
    intake.begin();
    const std::string names = "jane\r\nLast name: doe\r\n";
    std::string shown = typeInto(intake, book, "jane\rdoe\r");
    ASSERT_EQ(shown.substr(0, names.size()), names);
    shown.erase(0, names.size());
    for (const std::string& t : r.typed) shown += t == "pause" ? intake.resume() : typeInto(intake, book, t);
    EXPECT_EQ(shown, r.shown);
    EXPECT_EQ(intake.done(), r.done);
    EXPECT_EQ(intake.refused(), r.refused);
    EXPECT_EQ(book.passwords["JANE DOE"], r.stored);
  }
}

// A name with blanks in it is one name of the book; names the sysop gives on
// the command line are neither asked nor claimed.
TEST(CallerIntake, NamesWithBlanksAndGivenNames) {
  MemoryBook book;
  CallerIntake intake("", "", &book);
  intake.begin();
  typeInto(intake, book, "mary ann\rvan der berg\rpass word\rpass word\r");
  EXPECT_TRUE(intake.done());
  EXPECT_EQ(book.passwords, (std::map<std::string, std::string>{{"MARY ANN VAN DER BERG", "pass word"}}));
  CallerIntake given("JOHN", "DOE", &book);
  EXPECT_EQ(given.begin(), "");
  EXPECT_TRUE(given.done());
  EXPECT_EQ(book.checks, 0);
}

TEST(CallerIntake, NothingAskedWhenBothNamesAreGiven) {
  CallerIntake intake("JOHN", "DOE");
  EXPECT_EQ(intake.begin(), "");
  EXPECT_TRUE(intake.done());
}

}  // namespace
}  // namespace vel
