// What every tool of ours does first: descriptors 0-2 opened on /dev/null
// when closed, SIGPIPE ignored, and --help or --version as the only
// argument answered before anything is read or written.
#ifndef VEL_TOOLS_POSIX_PROGRAM_START_H
#define VEL_TOOLS_POSIX_PROGRAM_START_H

namespace vel {

// Returns -1 when the program goes on, or the exit status (0) when it has
// answered --help (usage) or --version ("name version").
int startTool(int argc, char** argv, const char* usage, const char* name);

}  // namespace vel

#endif  // VEL_TOOLS_POSIX_PROGRAM_START_H
