// The one notice on distribution that every program shows in its credits.
#ifndef VEL_COMMON_DISTRIBUTION_NOTICE_H
#define VEL_COMMON_DISTRIBUTION_NOTICE_H

#include <string_view>

namespace vel {

// One line, short enough to follow VELCLEAR's title on its line.
inline constexpr std::string_view kDistributionNotice =
    "Free to copy and pass on unchanged; never for a fee.";

}  // namespace vel

#endif  // VEL_COMMON_DISTRIBUTION_NOTICE_H
