// Every program and tool as a whole process: --help and --version, the line
// on standard error and the exit status after a failure report, closed
// standard descriptors, and the manual's worked VELTALLY example.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/testing/fakes.h"
#include "common/testing/child_process.h"

namespace vel {
namespace {

struct Outcome {
  std::string out, err, rc;
};

// Runs script with /bin/sh in dir/run (created empty when missing), standard
// input from /dev/null unless the script says otherwise, VEL_DRIVE_C unset;
// what the script's command writes to standard output and error, and its
// status, are taken from files beside run/, so that run/ holds only what the
// program wrote.
Outcome runScript(const testing::TempDir& dir, const std::string& script,
                  std::vector<std::string> env = {}) {
  std::filesystem::create_directories(dir.file("run"));
  const std::string wrapped =
      "unset VEL_DRIVE_C; cd run && { " + script + "; } >../out.txt 2>../err.txt; echo $? >../rc.txt";
  testing::ChildProcess child({.argv = {"/bin/sh", "-c", wrapped},
                               .dir = dir.path(),
                               .env = std::move(env),
                               .input = testing::Stdio::kNull,
                               .output = testing::Stdio::kNull});
  EXPECT_TRUE(child.waitExit(20000));
  return {dir.read("out.txt"), dir.read("err.txt"), dir.read("rc.txt")};
}

struct Program {
  const char* path;
  const char* version;
  const char* usage;
};

const Program kPrograms[] = {
    {VELPORTA_PATH, "VELPORTA 4.0 (Velmora door menu)\n", "Usage: VELPORTA <node>"},
    {VELEDIT_PATH, "VELEDIT 2.0 (Velmora door menu)\n", "Usage: VELEDIT"},
    {VELSETUP_PATH, "VELSETUP 4.0 (Velmora door menu)\n", "Usage: VELSETUP"},
    {VELUPGRD_PATH, "VELUPGRD 1.0 (Velmora door menu)\n", "Usage: VELUPGRD"},
    {VELTALLY_PATH, "VELTALLY 1.3 (Velmora door menu)\n", "Usage: VELTALLY <listfile> <count>"},
    {VELCLEAR_PATH, "VELCLEAR 1.1 (Velmora door menu)\n", "Usage: VELCLEAR"},
    {velsample_PATH, "velsample 4.0 (Velmora door menu)\n", "Usage: velsample DIR"},
    {bbshost_PATH, "bbshost 4.0 (Velmora door menu)\n",
     "Usage: bbshost [caller options] BATCHFILE"},
    {sampledoor_PATH, "sampledoor 4.0 (Velmora door menu)\n", "Usage: sampledoor DROPFILE"},
};

std::vector<std::string> lfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// Answered before anything else is read or written: exit status 0, nothing
// on standard error, nothing written to the current directory.
TEST(Programs, HelpAndVersionAnswerFirst) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.path);
    testing::TempDir dir;
    const std::string program = std::string("'") + p.path + "'";
    Outcome version = runScript(dir, program + " --version");
    EXPECT_EQ(version.rc, "0\n");
    EXPECT_EQ(version.out, p.version);
    EXPECT_EQ(version.err, "");

    Outcome help = runScript(dir, program + " --help");
    EXPECT_EQ(help.rc, "0\n");
    EXPECT_EQ(help.err, "");
    const auto lines = lfLines(help.out);
    ASSERT_GE(lines.size(), 6u) << help.out;
    EXPECT_EQ(lines.front(), p.usage);
    EXPECT_EQ(lines[lines.size() - 2],
              std::string("Manual: man ") + std::filesystem::path(p.path).filename().string() +
                  ", and the sysop's manual: docs/ of the source tree,");
    EXPECT_EQ(lines.back(), "installed in share/doc/velmora.");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("run")));
  }
}

// A wrong command line is a usage error: a line saying what is wrong and the
// usage on standard error, status 2, nothing on the screen, nothing read or
// written (no question is asked).
TEST(Programs, AWrongCommandLineIsAUsageError) {
  auto usage = [](const std::string& program, const std::string& line, const std::string& what) {
    return program + ": " + what + "\nUsage: " + line + "\n" + program + " --help tells more.\n";
  };
  auto none = [&](const std::string& program, const std::string& given) {
    return usage(program, program, "unexpected argument " + given + " (" + program + " takes none)");
  };
  struct Case {
    std::vector<std::string> argv;
    std::string errors;
  } cases[] = {
      {{VELEDIT_PATH, "--bogus"}, none("VELEDIT", "--bogus")},
      {{VELEDIT_PATH, "1"}, none("VELEDIT", "1")},
      {{VELSETUP_PATH, "--bogus"}, none("VELSETUP", "--bogus")},
      {{VELSETUP_PATH, "--help", "x"}, none("VELSETUP", "--help")},
      {{VELUPGRD_PATH, "-y"}, none("VELUPGRD", "-y")},
      {{VELCLEAR_PATH, "--bogus"}, none("VELCLEAR", "--bogus")},
      {{VELCLEAR_PATH, ""}, none("VELCLEAR", "")},
      {{VELPORTA_PATH}, usage("VELPORTA", "VELPORTA <node>", "no node number given")},
      {{VELPORTA_PATH, "  "}, usage("VELPORTA", "VELPORTA <node>", "no node number given")},
      {{VELPORTA_PATH, "--bogus"}, usage("VELPORTA", "VELPORTA <node>", "unknown option --bogus")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv[0] + (c.argv.size() > 1 ? " " + c.argv[1] : ""));
    testing::TempDir dir, scratch;
    dir.write("USERS", std::string(128, 'x'));  // what VELCLEAR would change after a yes
    testing::ChildProcess child({.argv = c.argv,
                                 .dir = dir.path(),
                                 .errorFile = scratch.file("errors.txt")});
    child.type("y\n");
    child.closeInput();
    ASSERT_TRUE(child.waitExit());
    EXPECT_EQ(child.exitStatus(), 2);
    EXPECT_EQ(child.output(), "");
    EXPECT_EQ(scratch.read("errors.txt"), c.errors);
    EXPECT_EQ(dir.files(), (std::map<std::string, std::string>{{"USERS", std::string(128, 'x')}}));
  }
}

// scripts/demo.sh removes its directory and lays it out afresh: one that is
// neither empty nor a demo it laid out (its mark file) is refused before
// anything is installed or built, and left as it was.
TEST(DemoScript, RefusesADirectoryThatIsNeitherEmptyNorADemo) {
  struct Case {
    const char* what;
    std::function<void(const testing::TempDir&)> arrange;
  } cases[] = {
      {"a directory of the sysop's", [](const testing::TempDir& d) {
         std::filesystem::create_directories(d.file("demo/RBBS"));
         d.write("demo/RBBS/USERS", std::string(128, 'u'));
       }},
      {"a demo without its mark", [](const testing::TempDir& d) {
         std::filesystem::create_directories(d.file("demo/c/DOORS"));
         d.write("demo/c/DOORS/VELLIST1.DEF", "");
       }},
      {"a file", [](const testing::TempDir& d) { d.write("demo", "not a directory"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir, scratch;
    c.arrange(dir);
    const auto before = dir.files();
    testing::ChildProcess child({.argv = {"bash", VEL_DOCS_DIR "/../scripts/demo.sh"},
                                 .env = {"VEL_DEMO_DIR=" + dir.file("demo")},
                                 .input = testing::Stdio::kNull,
                                 .errorFile = scratch.file("errors.txt")});
    ASSERT_TRUE(child.waitExit());
    EXPECT_EQ(child.exitStatus(), 2);
    EXPECT_EQ(child.output(), "");
    EXPECT_EQ(scratch.read("errors.txt"),
              "demo: " + dir.file("demo") +
                  " is neither empty nor a demo that scripts/demo.sh laid out; it is left as it "
                  "is (choose another VEL_DEMO_DIR)\n");
    EXPECT_EQ(dir.files(), before);
  }
}

// The screen report stays as it is; one line on standard error says what
// failed, and the status is 1.
TEST(Programs, FailureReportNamesTheFileOnStandardError) {
  struct Case {
    const char* what;
    std::function<void(const testing::TempDir&)> arrange;
    std::string script;
    std::string screenEnd;
    std::string error;
  };
  const std::string veltally = std::string("'") + VELTALLY_PATH + "'";
  const std::vector<Case> cases = {
      {"VELPORTA without its node configuration", [](const testing::TempDir&) {},
       std::string("'") + VELPORTA_PATH + "' 3", "ERROR:  53  IN LINE:  0 \r\n\f\r\n",
       "VELPORTA: VELNODE3.DEF: file not found (No such file or directory)\n"},
      {"VELEDIT with a directory for the door menu file",
       [](const testing::TempDir& d) {
         std::filesystem::create_directories(d.file("run/VELLIST1.DEF"));
       },
       "printf '1\\n' | '" + std::string(VELEDIT_PATH) + "'",
       "1\r\n\r\nERROR:  75 \r\nIN LINE:  0 \r\n",
       "VELEDIT: VELLIST1.DEF: path/file access error (Is a directory)\n"},
      {"VELSETUP with drive C: not mapped", [](const testing::TempDir&) {},
       "printf 'y\\n1\\nDOORS.BAT\\n2\\nN\\nARENAS\\nC:\\\\RBBS\\nMESSAGES\\n2\\n100\\nLAIR\\nJOHN\\nDOE\\n"
       "JOHNNY\\nDOE\\nANYTOWN\\nNY\\nC:\\\\DOORS\\n100\\n' | '" +
           std::string(VELSETUP_PATH) + "'",
       "Enter maximum security level (ex: 100): 100\r\n",
       "VELSETUP: C:\\RBBS\\DOORS.BAT: path not found (drive C: is not mapped; set VEL_DRIVE_C)\n"},
      {"VELUPGRD without the node configuration",
       [](const testing::TempDir& d) { d.write("run/VELLIST1.DEF", std::string(128, ' ')); },
       "printf 'Y\\n1\\nY\\n' | '" + std::string(VELUPGRD_PATH) + "'",
       "File not found (53): VELNODE1.DEF\r\n",
       "VELUPGRD: VELNODE1.DEF: file not found (No such file or directory)\n"},
      {"VELTALLY without its callers list", [](const testing::TempDir&) {},
       veltally + " CALLERS.LST 1", "File not found (53): CALLERS.LST\r\n",
       "VELTALLY: CALLERS.LST: file not found (No such file or directory)\n"},
      {"VELCLEAR with USERS a directory",
       [](const testing::TempDir& d) { std::filesystem::create_directories(d.file("run/USERS")); },
       "echo y | '" + std::string(VELCLEAR_PATH) + "'", "Path/File access error (75): USERS\r\n",
       "VELCLEAR: USERS: path/file access error (Is a directory)\n"},
      {"bbshost without the node's batch file", [](const testing::TempDir&) {},
       "VEL_DRIVE_C=. '" + std::string(bbshost_PATH) + "' --first JANE --last DOE NOSUCH.BAT", "",
       "bbshost: NOSUCH.BAT: file not found\n"},
      {"sampledoor without its drop file", [](const testing::TempDir&) {},
       "'" + std::string(sampledoor_PATH) + "' DORINFO1.DEF", "",
       "sampledoor: DORINFO1.DEF: file not found (No such file or directory)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    std::filesystem::create_directories(dir.file("run"));
    c.arrange(dir);
    Outcome o = runScript(dir, c.script);
    EXPECT_EQ(o.rc, "1\n");
    EXPECT_EQ(o.err, c.error);
    ASSERT_GE(o.out.size(), c.screenEnd.size()) << o.out;
    EXPECT_EQ(o.out.substr(o.out.size() - c.screenEnd.size()), c.screenEnd);
  }
}

// A USERS record of caller name with call count calls (bytes 48-49), every
// other byte 'x'.
std::string usersRecord(const std::string& name, uint8_t calls) {
  std::string r(128, 'x');
  r.replace(0, 31, name + std::string(31 - name.size(), ' '));
  r[48] = static_cast<char>(calls);
  r[49] = 0;
  return r;
}

// With standard output closed, VELCLEAR's progress line must not land in the
// USERS file it has open.
TEST(Programs, ClearWithStandardOutputClosed) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.file("run"));
  dir.write("run/USERS", usersRecord("JOHN DOE", 42) + usersRecord("JANE ROE", 7));
  Outcome o = runScript(dir, "echo y | '" + std::string(VELCLEAR_PATH) + "' >&-");
  EXPECT_EQ(o.rc, "0\n");
  EXPECT_EQ(dir.read("run/USERS"), usersRecord("JOHN DOE", 0) + usersRecord("JANE ROE", 0));
}

// A file shown in the manual: the fenced block after a line "```KIND ROLE=NAME"
// (or "```text console"), KIND telling how its lines become bytes.
struct ShownFile {
  std::string kind, role, name;
  std::string bytes;
};

// "00000030: 0500 2020 ...  ..   " -> the bytes of the hex columns.
std::string fromXxd(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    const std::string hex = line.substr(10, 40);
    for (size_t i = 0; i + 1 < hex.size(); ++i) {
      if (hex[i] == ' ') continue;
      bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
      ++i;
    }
  }
  return bytes;
}

std::vector<ShownFile> shownFiles(const std::string& page) {
  std::vector<ShownFile> files;
  std::istringstream in(page);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) != 0 || line.size() == 3) continue;
    ShownFile f;
    std::istringstream info(line.substr(3));
    std::string attribute;
    info >> f.kind >> attribute;
    const size_t eq = attribute.find('=');
    f.role = attribute.substr(0, eq);
    if (eq != std::string::npos) f.name = attribute.substr(eq + 1);
    std::vector<std::string> lines;
    while (std::getline(in, line) && line != "```") lines.push_back(line);
    if (f.kind == "xxd") {
      f.bytes = fromXxd(lines);
    } else if (f.kind == "records") {
      for (const std::string& r : lines) {
        EXPECT_EQ(r.size(), 64u) << r;
        f.bytes += r;
      }
    } else {
      for (const std::string& l : lines) f.bytes += l + "\r\n";
    }
    files.push_back(f);
  }
  return files;
}

std::string readText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The worked example of docs/veltally.md, run as the page says: every file
// the run writes, and its console, exactly as the page shows them.
TEST(ManualExample, VeltallyRun) {
  const auto shown = shownFiles(readText(VEL_DOCS_DIR "/veltally.md"));
  std::map<std::string, std::string> inputs, outputs;
  std::string console;
  for (const ShownFile& f : shown) {
    if (f.role == "input") inputs[f.name] = f.bytes;
    if (f.role == "output") outputs[f.name] = f.bytes;
    if (f.role == "console") console = f.bytes;
  }
  ASSERT_EQ(inputs.size(), 5u);
  ASSERT_EQ(outputs.size(), 4u);
  // Once at the page's date; once at today's (the bulletin's date line is
  // today's) with standard output closed, where no byte of the console may
  // land in a file the run writes.
  for (bool closedScreen : {false, true}) {
    SCOPED_TRACE(closedScreen ? "standard output closed" : "as the page shows");
    testing::TempDir dir;
    std::filesystem::create_directories(dir.file("run"));
    for (const auto& [name, bytes] : inputs) dir.write("run/" + name, bytes);
    const std::string veltally = std::string("'") + VELTALLY_PATH + "' CALLERS.LST 1";
    Outcome o = runScript(dir, closedScreen ? veltally + " >&-"
                                            : "faketime '1991-03-04 06:00:00' " + veltally);
    EXPECT_EQ(o.rc, "0\n");
    EXPECT_EQ(o.err, "");
    if (!closedScreen) {
      EXPECT_EQ(o.out, console);
    }
    std::map<std::string, std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("run")))
      after[e.path().filename().string()] = dir.read("run/" + e.path().filename().string());
    std::map<std::string, std::string> expected = inputs;
    expected.insert(outputs.begin(), outputs.end());
    if (closedScreen) {
      const size_t date = expected["HITLIST.TXT"].find("(03-04-1991)");
      ASSERT_NE(date, std::string::npos);
      expected["HITLIST.TXT"].replace(date + 1, 10, after["HITLIST.TXT"].substr(date + 1, 10));
    }
    EXPECT_EQ(after, expected);
  }
}

// With standard output closed, VELTALLY's console (long enough here to be
// written out while the run's files are open) must not land in the call log.
TEST(Programs, TallyWithStandardOutputClosed) {
  std::map<std::string, std::string> inputs;
  for (const ShownFile& f : shownFiles(readText(VEL_DOCS_DIR "/veltally.md")))
    if (f.role == "input") inputs[f.name] = f.bytes;
  auto record = [](std::string text, const std::string& time) {
    text.resize(59, ' ');
    return text + time;
  };
  std::string log = record("BOB SMITH from RENO, NV on at", "10:00");
  for (int i = 0; i < 1500; ++i) log += record("  Msg # " + std::to_string(i) + " to ALL", "10:07");
  log += record("BOB SMITH from RENO, NV off at", "10:21");
  inputs["CALLERS"] = log;
  testing::TempDir dir;
  std::filesystem::create_directories(dir.file("run"));
  for (const auto& [name, bytes] : inputs) dir.write("run/" + name, bytes);
  Outcome o = runScript(dir, std::string("'") + VELTALLY_PATH + "' CALLERS.LST 1 >&-");
  EXPECT_EQ(o.rc, "0\n");
  EXPECT_EQ(dir.read("run/CALLS.LOG"),
            "BOB SMITH from RENO, NV on at                              10:00\r\n"
            "BOB SMITH  and off at 10:07\r\n");
  EXPECT_EQ(dir.read("run/EXCERPT.TXT"), "");
}

// velsample lays out the nine doors its --help and its manual page name.
TEST(Programs, VelsampleLaysOutTheDoorsItNames) {
  testing::TempDir dir;
  testing::ChildProcess help({.argv = {velsample_PATH, "--help"}});
  ASSERT_TRUE(help.waitExit());
  const auto lines = lfLines(help.output());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "C:\\RBBS and the doors directory C:\\DOORS with nine sample doors.");
  const std::string page = readText(VEL_DOCS_DIR "/../man/velsample.1");
  EXPECT_NE(page.find("\nthe node configuration, nine sample doors in the door menu files of nodes\n"),
            std::string::npos);
  EXPECT_NE(page.find("\nnine doors: a locked PCB14 door,"), std::string::npos);

  testing::ChildProcess run({.argv = {velsample_PATH, dir.file("demo")}});
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(run.exitStatus(), 0);
  for (const char* list : {"demo/c/DOORS/VELLIST1.DEF", "demo/c/DOORS/VELLIST2.DEF"}) {
    SCOPED_TRACE(list);
    EXPECT_EQ(dir.read(list).size(), 9u * 104u);
  }
}

// The command lines of the sysop's manual and the README paste into a shell
// as they stand: no line of a code block holds a backtick, which a shell
// would run as a command (as prose run into a command line once did).
TEST(Manual, CodeBlocksHoldNoBacktick) {
  std::vector<std::string> pages = {VEL_DOCS_DIR "/../README.md"};
  for (const auto& e : std::filesystem::directory_iterator(VEL_DOCS_DIR))
    if (e.path().extension() == ".md") pages.push_back(e.path().string());
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    std::istringstream in(readText(page));
    std::string line;
    bool fenced = false, indented = false, blankBefore = true, previousBlank = true;
    for (int n = 1; std::getline(in, line); ++n) {
      const bool blank = line.find_first_not_of(' ') == std::string::npos;
      blankBefore = std::exchange(previousBlank, blank);
      if (line.rfind("```", 0) == 0) {
        fenced = !fenced;
        continue;
      }
      // An indented block begins after a blank line and ends at a line
      // indented less.
      indented = !fenced && !blank && line.rfind("    ", 0) == 0 && (indented || blankBefore);
      if ((fenced || indented) && line.find('`') != std::string::npos)
        ADD_FAILURE() << "line " << n << ": " << line;
    }
  }
}

// Every manual page, as installed by cmake --install, reads in man without a
// warning, under its own name and one-line description.
TEST(ManualPages, InstalledAndReadable) {
  const std::map<std::string, std::string> pages = {
      {"VELPORTA", "the door menu of one BBS node"},
      {"VELEDIT", "edit a node's door menu file"},
      {"VELSETUP", "set up one node of the door menu"},
      {"VELUPGRD", "convert a node's files of the previous release"},
      {"VELTALLY", "caller statistics and THE HIT LIST"},
      {"VELCLEAR", "reset the callers' call counts"},
      {"bbshost", "the host's part on Linux: batch files, telnet and web callers"},
      {"sampledoor", "a small door for trying a node"},
      {"velsample", "lay out a ready demo node"},
  };
  testing::TempDir dir;
  Outcome installed = runScript(dir, "cmake --install '" VEL_BUILD_DIR "' --prefix ../prefix");
  ASSERT_EQ(installed.rc, "0\n") << installed.out << installed.err;
  std::map<std::string, std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("prefix/share/man/man1")))
    found[e.path().stem().string()] = e.path().string();
  ASSERT_EQ(found.size(), pages.size());
  for (const auto& [name, description] : pages) {
    SCOPED_TRACE(name);
    ASSERT_EQ(found.count(name), 1u);
    Outcome o = runScript(dir, "man --warnings -l '" + found[name] + "'",
                          {"MANWIDTH=80", "MANPAGER=cat", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(o.rc, "0\n");
    EXPECT_EQ(o.err, "");
    const auto lines = lfLines(o.out);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2], "NAME");
    EXPECT_EQ(lines[3], "     " + name + " \u2014 " + description);
  }
  EXPECT_TRUE(std::filesystem::exists(dir.file("prefix/bin/VELPORTA")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("prefix/share/doc/velmora/veltally.md")));
}

// cmake --install puts the nine programs in bin/ and nothing of the tests
// anywhere (the file fault's library, the test programs), and no installed
// program holds a test hook: the tests' faults come from outside, so no
// VEL_TEST_ variable is named in a program. The names the programs do read
// (VEL_DRIVE_) show that the look finds such names.
TEST(InstalledPrograms, AreTheNineWithNoTestHook) {
  testing::TempDir dir;
  Outcome installed = runScript(dir, "cmake --install '" VEL_BUILD_DIR "' --prefix ../prefix");
  ASSERT_EQ(installed.rc, "0\n") << installed.out << installed.err;
  std::map<std::string, std::string> programs;
  for (const auto& [name, bytes] : testing::filesUnder(dir.file("prefix"))) {
    if (name.compare(0, 6, "share/") != 0) programs[name] = bytes;
  }
  std::vector<std::string> names;
  for (const auto& [name, bytes] : programs) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"bin", "bin/VELCLEAR", "bin/VELEDIT", "bin/VELPORTA",
                                             "bin/VELSETUP", "bin/VELTALLY", "bin/VELUPGRD",
                                             "bin/bbshost", "bin/sampledoor", "bin/velsample",
                                             "share"}));
  for (const auto& [name, bytes] : programs) {
    if (bytes == "<dir>") continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(bytes.find("VEL_TEST_"), std::string::npos);
    EXPECT_NE(bytes.find("VEL_DRIVE_"), std::string::npos);
  }
}

}  // namespace
}  // namespace vel
