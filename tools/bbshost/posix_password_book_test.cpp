// The password book's file: owner-only, whole, no password in the clear,
// yescrypt hashes that take the right password and no other.
#include "tools/bbshost/posix_password_book.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/testing/fakes.h"

namespace vel {
namespace {

TEST(PasswordBook, ClaimsVerifiesAndKeepsNoPasswordInTheClear) {
  testing::TempDir dir;
  FilePasswordBook book(dir.path());
  EXPECT_FALSE(book.lookup("JANE DOE").known);
  ASSERT_TRUE(book.claim("JANE DOE", "correct horse").ok());
  ASSERT_TRUE(book.claim("MARY ANN VAN DER BERG", "pass word").ok());
  EXPECT_EQ(book.claim("JANE DOE", "again").code(), kPathFileAccessError);

  struct Row {
    const char* name;
    const char* password;
    bool matches;
  } rows[] = {
      {"JANE DOE", "correct horse", true},     {"JANE DOE", "correct horse ", false},
      {"JANE DOE", "CORRECT HORSE", false},    {"JANE DOE", "", false},
      {"MARY ANN VAN DER BERG", "pass word", true}, {"MARY ANN", "pass word", false},
      {"NOBODY", "correct horse", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " / " + r.password);
    EXPECT_EQ(book.verify(r.name, r.password), r.matches);
  }

  const std::string text = dir.read(kPasswordFileName);
  EXPECT_EQ(text.find("correct horse"), std::string::npos);
  EXPECT_EQ(text.find("pass word"), std::string::npos);
  const std::vector<AccountLine> lines = parseAccounts(text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].name, "JANE DOE");
  EXPECT_EQ(lines[0].hash.rfind("$y$", 0), 0u) << lines[0].hash;
  EXPECT_EQ(lines[1].name, "MARY ANN VAN DER BERG");
  EXPECT_NE(lines[0].hash, lines[1].hash);
  EXPECT_EQ(text, formatAccounts(lines));
  EXPECT_EQ(text, "JANE DOE\t" + lines[0].hash + "\t\t\nMARY ANN VAN DER BERG\t" + lines[1].hash + "\t\t\n");

  struct stat st;
  ASSERT_EQ(::stat(dir.file(kPasswordFileName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(dir.exists("BBSHOST.$$$"));
}

TEST(PasswordBook, TheSysopSetsALevelAndMinutes) {
  testing::TempDir dir;
  FilePasswordBook book(dir.path());
  ASSERT_TRUE(book.claim("JANE DOE", "secret").ok());
  ASSERT_TRUE(book.setLevel("JANE DOE", 80).ok());
  ASSERT_TRUE(book.setMinutes("JANE DOE", 120).ok());
  EXPECT_EQ(book.setLevel("NOBODY", 10).code(), kFileNotFound);
  const CallerAccount a = book.lookup("JANE DOE");
  EXPECT_TRUE(a.known);
  EXPECT_EQ(a.securityLevel, 80);
  EXPECT_EQ(a.minutesLeft, 120);
  EXPECT_TRUE(book.verify("JANE DOE", "secret"));
  const std::string text = dir.read(kPasswordFileName);
  EXPECT_EQ(text.substr(text.size() - 8), "\t80\t120\n");
  // A line the sysop wrote by hand, without a level, and a broken one.
  dir.write(kPasswordFileName, text + "BOB SMITH\t" + parseAccounts(text)[0].hash + "\t\t30\nno tab here\n");
  EXPECT_EQ(book.lookup("BOB SMITH").minutesLeft, 30);
  EXPECT_EQ(book.lookup("BOB SMITH").securityLevel, -1);
  EXPECT_FALSE(book.lookup("no tab here").known);
}

}  // namespace
}  // namespace vel
