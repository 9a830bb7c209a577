// Single-precision numbers as the programs show them, and the numeric value of
// a typed text.
#ifndef VEL_COMMON_NUMBER_TEXT_H
#define VEL_COMMON_NUMBER_TEXT_H

#include <string>
#include <string_view>

namespace vel {

// The digits of v in their shortest decimal form: up to seven significant
// digits, no trailing zeros, no point for whole numbers, no 0 before the point
// of a value between -1 and 1 (".5"), a minus sign for a negative value.
// Values of 1E+07 and more, or below 1E-06, take the exponent form with up to
// seven significant digits: 1E+07, 1.234568E+07, -2.5E-08.
std::string plainNumber(float v);

// Number text: a blank (or the minus sign) before the digits: " 45", "-3".
std::string numberText(float v);

// Printed number: the number text and one trailing blank: " 45 ", "-3 ".
// It is also the number line of the node configuration, the resume file and
// the other files that hold one number per line.
std::string printedNumber(float v);

// The numeric value of a typed text: blanks are skipped, and the leading part
// that forms a decimal number (an optional sign, digits, one decimal point)
// is the value; 0 when the text does not begin with a number ("12AB" is 12).
double numericValue(std::string_view text);

// The value of a number as printedNumber wrote it: the numeric value, and the
// exponent that follows the digits of a large or small number ("1E+08" is
// 100000000, where its numeric value is 1). For the system's own number lines.
double printedNumberValue(std::string_view text);

// Rounds to the nearest whole number, a value exactly halfway going to the
// even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double v);

// Whether text is a whole number that fits a signed 16-bit field, in the
// form a sysop types it (optional sign, digits; blanks around it allowed).
bool parseInt16(std::string_view text, int* value);

}  // namespace vel

#endif  // VEL_COMMON_NUMBER_TEXT_H
