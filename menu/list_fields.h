// Fields of the sysop's list files (the doors' user-name files).
#ifndef VEL_MENU_LIST_FIELDS_H
#define VEL_MENU_LIST_FIELDS_H

#include <string>

#include "common/field_reader.h"

namespace vel {

// The next field of the list file name by the field rule. The list's last
// line may end in commas ("EOF,,"): its last field is then empty. Any other
// end of the text raises ProgramFailure (kInputPastEnd).
void readListText(FieldReader& r, std::string* value, const std::string& name);

}  // namespace vel

#endif  // VEL_MENU_LIST_FIELDS_H
