// VELEDIT: the sysop's full-screen editor of a node's door menu file.
#ifndef VEL_EDITOR_RUN_EDITOR_H
#define VEL_EDITOR_RUN_EDITOR_H

#include <string>
#include <vector>

#include "common/failure.h"
#include "common/platform/platform.h"

namespace vel {

// One run of VELEDIT (it takes no arguments; --help and --version are
// answered alone). Returns 0 when the sysop ends maintenance (or the input
// ends); 1 after the "ERROR: " report, and then *failureLine, when given, is
// the line for standard error naming the file and the reason.
int runEditor(Platform& platform, const std::vector<std::string>& args,
              std::string* failureLine = nullptr);

// The two lines of the report that ends VELEDIT after a failure:
// "ERROR: " and "IN LINE: ", each with a printed number.
std::string editorFailureReport(const Status& failure);

}  // namespace vel

#endif  // VEL_EDITOR_RUN_EDITOR_H
