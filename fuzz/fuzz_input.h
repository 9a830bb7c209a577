// How a fuzz target takes its input apart, and the fake platform a whole
// program runs on inside a target.
#ifndef VEL_FUZZ_FUZZ_INPUT_H
#define VEL_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform/platform.h"
#include "common/testing/fakes.h"
#include "common/testing/memory_file_system.h"

namespace vel::fuzzing {

// The line between the parts of one input (the files of a node, a caller's
// bytes); the seeds are written with it.
inline constexpr std::string_view kPartSeparator = "\n~~~\n";

// The input cut at each separator into exactly n parts: parts beyond the
// n-th stay in the last one, missing parts are empty.
std::vector<std::string> splitParts(const uint8_t* data, size_t size, size_t n);

// The fake clock, keyboard, console and serial line of the test fakes over an
// in-memory file system. The scripted keyboard and line have little patience,
// so that a program that keeps waiting ends the input quickly (the fakes then
// throw testing::ScriptExhausted).
struct FuzzPlatform {
  FuzzPlatform();
  testing::FakeClock clock;
  testing::FakeConsole console;
  testing::FakeKeyboard keyboard;
  testing::FakeSerialLine line;
  testing::MemoryFileSystem files;
  testing::FakeWaiter waiter{clock};
  Platform platform() { return Platform{clock, console, keyboard, line, files, waiter}; }
};

}  // namespace vel::fuzzing

#endif  // VEL_FUZZ_FUZZ_INPUT_H
