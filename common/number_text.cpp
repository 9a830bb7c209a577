// Number texts of single-precision values and the numeric value of a text.
#include "common/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/plain_text.h"

namespace vel {
namespace {

// Shortest digits (up to 7) that read back as the same single-precision value,
// in "%.{p}e" form: mantissa digits without the point, and the exponent.
void shortestDigits(float v, std::string* digits, int* exponent) {
  char buf[48];
  for (int p = 0; p < 7; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  // buf is d[.ddd]e[+-]xx
  std::string s(buf);
  size_t e = s.find('e');
  *exponent = std::atoi(s.c_str() + e + 1);
  digits->clear();
  for (size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') digits->push_back(s[i]);
  while (digits->size() > 1 && digits->back() == '0') digits->pop_back();
}

}  // namespace

std::string plainNumber(float v) {
  if (v == 0.0f || std::isnan(v)) return "0";
  if (std::isinf(v)) return v < 0 ? "-1.701412E+38" : "1.701412E+38";
  std::string out = v < 0 ? "-" : "";
  std::string digits;
  int exponent = 0;
  shortestDigits(std::fabs(v), &digits, &exponent);
  if (exponent >= 7 || exponent < -6) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + e;
  }
  if (exponent < 0) {
    out += ".";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    return out + digits;
  }
  size_t whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    digits.append(whole - digits.size(), '0');
    return out + digits;
  }
  return out + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string numberText(float v) {
  std::string p = plainNumber(v);
  return p[0] == '-' ? p : " " + p;
}

std::string printedNumber(float v) { return numberText(v) + " "; }

namespace {

// The leading decimal number of text with its blanks skipped ("- 1 2.5X" gives
// "-12.5"); *end is where it stopped in text. Empty when no digit was seen.
std::string leadingNumber(std::string_view text, size_t* end) {
  std::string clean;
  bool digitSeen = false, pointSeen = false;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    if ((c == '+' || c == '-') && clean.empty()) {
      clean.push_back(c);
    } else if (c >= '0' && c <= '9') {
      clean.push_back(c);
      digitSeen = true;
    } else if (c == '.' && !pointSeen) {
      clean.push_back(c);
      pointSeen = true;
    } else {
      break;
    }
  }
  *end = i;
  if (!digitSeen) clean.clear();
  return clean;
}

}  // namespace

double numericValue(std::string_view text) {
  size_t end = 0;
  const std::string clean = leadingNumber(text, &end);
  return clean.empty() ? 0.0 : std::strtod(clean.c_str(), nullptr);
}

double printedNumberValue(std::string_view text) {
  size_t end = 0;
  std::string clean = leadingNumber(text, &end);
  if (clean.empty()) return 0.0;
  if (end < text.size() && text[end] == 'E') {
    size_t i = end + 1;
    std::string exponent = "e";
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
    const size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') exponent += text[i++];
    if (i > digits) clean += exponent;
  }
  return std::strtod(clean.c_str(), nullptr);
}

double roundHalfEven(double v) {
  double r = std::round(v);
  if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
  return r;
}

bool parseInt16(std::string_view text, int* value) {
  const std::string t = trim(text);
  if (t.empty()) return false;
  size_t i = 0;
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    i = 1;
  }
  if (i >= t.size()) return false;
  long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
    if (v > 32768) return false;
  }
  if (negative) v = -v;
  if (v < -32768 || v > 32767) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace vel
