// Test-only: a program that makes a fixed run of file operations through the
// real platform, one of each kind the file fault counts, with a line on its
// screen after each; the file fault's tests preload the fault library into
// it. Between them it does what the library must leave out: screen output,
// and the directory syncs of a rename and a delete.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/platform/posix_platform.h"
#include "common/platform/process_start.h"

namespace {

const vel::ProgramInfo kInfo = {"STEPS", "1", "file_fault_steps",
                                "A fixed run of file operations in the working directory.",
                                "  A, B, C, OLD     made, renamed, written and deleted\n"};

}  // namespace

int main(int argc, char** argv) {
  if (int status = vel::startProcess(argc, argv, kInfo); status >= 0) return status;
  vel::PosixPlatform posix;
  vel::Platform& p = posix.platform();
  std::unique_ptr<vel::File> a, b, c;
  std::string read(2, '\0');
  size_t got = 0;
  const std::vector<std::pair<const char*, std::function<vel::Status()>>> steps = {
      {"create A", [&] { return p.files.open("A", vel::OpenMode::kCreate, &a); }},
      {"append A", [&] { return a->append("abcdef", 6); }},
      {"sync A", [&] { return a->sync(); }},
      {"probe A", [&] { return p.files.probe("A"); }},
      {"rename A B", [&] { return p.files.rename("A", "B"); }},
      {"open B", [&] { return p.files.open("B", vel::OpenMode::kReadWrite, &b); }},
      {"write B", [&] { return b->write(2, "XYZW", 4); }},
      {"open C", [&] { return p.files.open("C", vel::OpenMode::kAppend, &c); }},
      {"append C", [&] { return c->append("12", 2); }},
      {"remove OLD", [&] { return p.files.remove("OLD"); }},
      {"read C", [&] {
         vel::Status s = p.files.open("C", vel::OpenMode::kRead, &c);
         return s.ok() ? c->read(0, read.data(), read.size(), &got) : s;
       }},
  };
  int status = 0;
  for (const auto& [what, step] : steps) {
    const vel::Status s = step();
    vel::writeLine(p.console, std::string(what) + ": " + (s.ok() ? "ok" : vel::failureLine("STEPS", s)));
    p.console.flush();
    if (!s.ok()) status = 1;
  }
  vel::writeLine(p.console, "C holds " + read.substr(0, got));
  return status;
}
