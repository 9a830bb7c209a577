// List file fields and names.
#include "menu/list_fields.h"

namespace vel {

void readListText(FieldReader& r, std::string* value, const std::string& name) {
  Status s = r.readText(value);
  if (s.code() == kInputPastEnd && r.takeEmptyLastField()) {
    value->clear();
    return;
  }
  check(s.withName(name));
}

}  // namespace vel
