#include "common/number_text.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(NumberText, ThreeFormsOfSinglePrecisionValues) {
  struct Case {
    float v;
    const char* plain;
  } cases[] = {
      {0.0f, "0"},           {1.0f, "1"},           {-3.0f, "-3"},
      {0.5f, ".5"},          {-0.5f, "-.5"},        {1.5f, "1.5"},
      {0.1f, ".1"},          {1.0f / 3, ".3333333"}, {2.0f / 3, ".6666667"},
      {32767.0f, "32767"},   {-32768.0f, "-32768"}, {100.0f, "100"},
      {76020.0f, "76020"},   {1234567.0f, "1234567"}, {9999999.0f, "9999999"},
      {1e7f, "1E+07"},       {12345678.0f, "1.234568E+07"}, {-2.5e9f, "-2.5E+09"},
      {0.001f, ".001"},      {1e-7f, "1E-07"},      {2.5e-8f, "2.5E-08"},
      {3.5f, "3.5"},         {1440.0f, "1440"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(plainNumber(c.v), c.plain);
    std::string text = c.plain[0] == '-' ? c.plain : std::string(" ") + c.plain;
    EXPECT_EQ(numberText(c.v), text);
    EXPECT_EQ(printedNumber(c.v), text + " ");
  }
}

TEST(NumberText, NumericValueOfTypedText) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"3", 3},       {" 3", 3},      {"3x", 3},     {"3.4", 3.4},   {"12AB", 12},
      {"", 0},        {"\r", 0},      {"E", 0},      {"-5", -5},     {"+7", 7},
      {".5", 0.5},    {"2.5.1", 2.5}, {"3\r", 3},    {"1 2", 12},    {" - 4", -4},
      {".", 0},       {"-", 0},       {"0.6", 0.6},  {"32768", 32768}, {"x3", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(numericValue(c.text), c.value);
  }
}

// Number lines the programs write for themselves read back whole, exponent
// included; without an exponent the value is the numeric value.
TEST(NumberText, PrintedNumberValueTakesTheExponentBack) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {" 1E+07 ", 1e7},  {" 8.888889E+11 ", 8.888889e11}, {"-2.5E-08 ", -2.5e-8},
      {" 1.701412E+38 ", 1.701412e38}, {" 45 ", 45}, {" 1E", 1}, {" 1E+", 1}, {"1e+07", 1},
      {"E+07", 0}, {"", 0}, {" 3x", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(printedNumberValue(c.text), c.value);
  }
  for (float v : {1e7f, 123456789.0f, -3.5e-9f, 32886.0f, 1315.0f}) {
    SCOPED_TRACE(v);
    EXPECT_FLOAT_EQ(static_cast<float>(printedNumberValue(printedNumber(v))), v);
  }
}

TEST(NumberText, RoundHalfToEven) {
  EXPECT_EQ(roundHalfEven(2.5), 2);
  EXPECT_EQ(roundHalfEven(3.5), 4);
  EXPECT_EQ(roundHalfEven(0.5), 0);
  EXPECT_EQ(roundHalfEven(2.7), 3);
  EXPECT_EQ(roundHalfEven(3.4), 3);
  EXPECT_EQ(roundHalfEven(-2.5), -2);
  EXPECT_EQ(roundHalfEven(0.6), 1);
}

TEST(NumberText, SixteenBitWholeNumbers) {
  int v = 0;
  EXPECT_TRUE(parseInt16("2", &v));
  EXPECT_EQ(v, 2);
  EXPECT_TRUE(parseInt16(" -32768 ", &v));
  EXPECT_EQ(v, -32768);
  EXPECT_TRUE(parseInt16("32767", &v));
  EXPECT_EQ(v, 32767);
  for (const char* bad : {"32768", "-32769", "", " ", "2a", "1.5", "+", "99999999999"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parseInt16(bad, &v));
  }
}

}  // namespace
}  // namespace vel
