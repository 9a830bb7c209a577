// Fuzz target: bbshost's batch interpreter running any batch file text with
// any %1..%9 words (the input's parts, batch text first), on drives C: and D:
// held in memory, every program a line starts only recorded, never run.
// Checks: the interpreter hands back at most a bounded number of programs
// before the target stops it (a batch that names itself loops); with no % in
// the batch text, argument text never becomes a program's command word; no
// file appears anywhere but on the two drives; and no line the interpreter
// runs is longer than DOS's 127 characters.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "common/testing/memory_file_system.h"
#include "tools/bbshost/batch_interpreter.h"
#include "tools/bbshost/dos_drives.h"

namespace {

constexpr int kMaxPrograms = 64;  // program starts the target drives per input

bool containsNoCase(const std::string& text, const std::string& word) {
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  return lower(text).find(lower(word)) != std::string::npos;
}

// VELPORTA and DOOR, as the host's own directory would hold them.
bool findProgram(const std::string& word, std::string* program) {
  std::string name = word;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.size() > 4 && (name.ends_with(".EXE") || name.ends_with(".COM"))) name.resize(name.size() - 4);
  if (name != "VELPORTA" && name != "DOOR") return false;
  *program = "/bin/" + name;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = vel::fuzzing::splitParts(data, size, 10);
  const std::string& batch = parts[0];
  const std::vector<std::string> args(parts.begin() + 1, parts.end());

  vel::testing::MemoryFileSystem files;
  files.mapDrive('C');
  files.mapDrive('D');
  files.put("C:\\RBBS\\RUN.BAT", batch);
  files.put("C:\\RBBS\\DORINFO1.DEF", "JOHN DOE\r\n");
  files.put("C:\\DOORS\\VELNODE1.DEF", "DOORS1.BAT\r\n");
  files.put("D:\\GAMES\\GAME.EXE", "");

  std::string screen;
  vel::BatchInterpreter interpreter(vel::DosDrives(files, 'C', {"RBBS"}), findProgram,
                                    [&](std::string_view text) { screen.assign(text); });
  if (!interpreter.start("RUN.BAT", args).ok()) __builtin_trap();

  // Argument text reaches a line only through %n.
  const bool argumentsUnused = batch.find('%') == std::string::npos;
  vel::ProgramCall call;
  for (int n = 0; n < kMaxPrograms && interpreter.next(&call); ++n) {
    if (call.argv.empty()) __builtin_trap();
    size_t line = call.argv.size() - 1;
    for (const std::string& word : call.argv) line += word.size();
    if (line > 127) __builtin_trap();
    if (argumentsUnused)
      for (const std::string& word : call.argv)
        if (!containsNoCase(batch, word)) __builtin_trap();
  }
  interpreter.stop();
  if (interpreter.next(&call)) __builtin_trap();

  for (const std::string& name : files.names())
    if (name.rfind("C:\\", 0) != 0 && name.rfind("D:\\", 0) != 0) __builtin_trap();
  return 0;
}
