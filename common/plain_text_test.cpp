#include "common/plain_text.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(PlainText, TrimsTakeOnlyBlanks) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
    const char* both;
  } cases[] = {
      {"  JOHN DOE  ", "JOHN DOE  ", "  JOHN DOE", "JOHN DOE"},
      {"JOHN", "JOHN", "JOHN", "JOHN"},
      {"    ", "", "", ""},
      {"", "", "", ""},
      {"\tA\t", "\tA\t", "\tA\t", "\tA\t"},
      {" A\r\n ", "A\r\n ", " A\r\n", "A\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trimLeft(c.text), c.left);
    EXPECT_EQ(trimRight(c.text), c.right);
    EXPECT_EQ(trim(c.text), c.both);
  }
}

TEST(PlainText, UpperCaseChangesOnlyTheLettersAToZ) {
  struct Case {
    std::string text;
    std::string upper;
  } cases[] = {
      {"john doe", "JOHN DOE"},
      {"O'Brien-Smith 2nd", "O'BRIEN-SMITH 2ND"},
      {"{az}`@[", "{AZ}`@["},
      {"\x82t\xe9", "\x82T\xe9"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(upperCase(c.text), c.upper);
  }
}

}  // namespace
}  // namespace vel
