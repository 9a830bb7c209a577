// Fuzz target: bbshost's batch interpreter running any batch file text with
// any %1..%9 words (the input's parts, batch text first). The drives live in
// a private directory on the memory-backed /dev/shm, rebuilt for every input,
// and every program a line starts is only recorded, never run. Checks: the
// interpreter hands back at most a bounded number of programs before the
// target stops it (a batch that names itself loops); with no % in the batch
// text, argument text never becomes a program's command word; and nothing
// appears or changes outside the mapped drives.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "tools/bbshost/batch_interpreter.h"
#include "tools/bbshost/dos_drives.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxPrograms = 64;  // program starts the target drives per input

constexpr std::string_view kPrefix = "vel_batch_fuzz.";

// Drives left behind by runs of this target that have ended (libFuzzer ends a
// run without the exit handlers).
void removeEndedRuns() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/dev/shm", ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(kPrefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + kPrefix.size(), nullptr, 10);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
  }
}

const fs::path& root() {
  static const fs::path dir = [] {
    removeEndedRuns();
    fs::path d = fs::path("/dev/shm") / (std::string(kPrefix) + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "bin");
    fs::create_directories(d / "outside");
    for (const char* name : {"VELPORTA", "DOOR"}) std::ofstream(d / "bin" / name) << "";
    std::ofstream(d / "outside" / "KEEP") << "keep";
    ::setenv("VEL_DRIVE_C", (d / "c").c_str(), 1);
    ::setenv("VEL_DRIVE_D", (d / "d").c_str(), 1);
    ::unsetenv("VEL_DRIVE_E");
    std::atexit([] { std::error_code ec; fs::remove_all(root(), ec); });
    return d;
  }();
  return dir;
}

void write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every entry under the root outside the drives, with its size.
std::string outsideDrives() {
  std::ostringstream out;
  for (const auto& e : fs::recursive_directory_iterator(root())) {
    const fs::path rel = fs::relative(e.path(), root());
    const std::string top = rel.begin()->string();
    if (top == "c" || top == "d") continue;
    out << rel.string() << ' ' << (e.is_regular_file() ? e.file_size() : 0) << '\n';
  }
  return out.str();
}

bool containsNoCase(const std::string& text, const std::string& word) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return lower(text).find(lower(word)) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string before = outsideDrives();
  const std::vector<std::string> parts = vel::fuzzing::splitParts(data, size, 10);
  const std::string& batch = parts[0];
  const std::vector<std::string> args(parts.begin() + 1, parts.end());

  std::error_code ec;
  fs::remove_all(root() / "c", ec);
  fs::remove_all(root() / "d", ec);
  for (const char* dir : {"c/RBBS", "c/DOORS", "d/GAMES"}) fs::create_directories(root() / dir);
  write(root() / "c/RBBS/RUN.BAT", batch);
  write(root() / "c/RBBS/DORINFO1.DEF", "JOHN DOE\r\n");

  vel::DosDrives drives;
  if (!vel::DosDrives::startAt((root() / "c/RBBS").string(), &drives).ok()) __builtin_trap();
  vel::BatchInterpreter interpreter(drives, {(root() / "bin").string()}, [](std::string_view) {});
  if (!interpreter.start("RUN.BAT", args).ok()) __builtin_trap();

  // Argument text reaches a line only through %n.
  const bool argumentsUnused = batch.find('%') == std::string::npos;
  vel::ProgramCall call;
  for (int n = 0; n < kMaxPrograms && interpreter.next(&call); ++n) {
    if (call.argv.empty()) __builtin_trap();
    if (argumentsUnused)
      for (const std::string& word : call.argv)
        if (!containsNoCase(batch, word)) __builtin_trap();
  }
  interpreter.stop();
  if (interpreter.next(&call)) __builtin_trap();

  if (outsideDrives() != before) __builtin_trap();
  return 0;
}
