// VELEDIT: the sysop's full-screen editor of a node's door menu file.
#ifndef VEL_EDITOR_RUN_EDITOR_H
#define VEL_EDITOR_RUN_EDITOR_H

#include <string>
#include <vector>

#include "common/failure.h"
#include "common/platform/platform.h"

namespace vel {

// One run of VELEDIT (it takes no arguments; any given are passed over).
// Returns 0 when the sysop ends maintenance (or the input ends); 1 after the
// "ERROR: " report, with a line on platform.errors naming the file and the
// reason.
int runEditor(Platform& platform, const std::vector<std::string>& args);

// The two lines of the report that ends VELEDIT after a failure:
// "ERROR: " and "IN LINE: ", each with a printed number.
std::string editorFailureReport(const Status& failure);

}  // namespace vel

#endif  // VEL_EDITOR_RUN_EDITOR_H
