// List file fields and names.
#include "menu/list_fields.h"

#include <cctype>

namespace vel {

void readListText(FieldReader& r, std::string* value, const std::string& name) {
  Status s = r.readText(value);
  if (s.code() == kInputPastEnd && r.takeEmptyLastField()) {
    value->clear();
    return;
  }
  if (!s.ok()) raiseFailure(s.code(), name);
}

void readListNumber(FieldReader& r, float* value, const std::string& name) {
  Status s = r.readNumber(value);
  if (s.code() == kInputPastEnd && r.takeEmptyLastField()) {
    *value = 0;
    return;
  }
  if (!s.ok()) raiseFailure(s.code(), name);
}

std::string upperCase(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string withoutTrailingBlanks(std::string s) {
  const size_t e = s.find_last_not_of(' ');
  s.resize(e == std::string::npos ? 0 : e + 1);
  return s;
}

}  // namespace vel
