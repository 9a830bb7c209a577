// One whole local visit through the built VELPORTA on a pseudo-terminal, at a
// frozen clock: a door picked, the files it leaves compared whole, then the
// second run of the visit from the resume file.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/door_menu_file.h"
#include "menu/dropfiles/drop_test_fixture.h"

namespace vel {
namespace {

// VELPORTA <node> under faketime on a pseudo-terminal, driven by waiting for
// a text on its screen and then typing.
class TerminalRun {
 public:
  TerminalRun(const std::string& dir, const std::string& node, const std::string& frozenAt,
              const std::string& driveC) {
    struct winsize size = {25, 80, 0, 0};
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::setenv("VEL_DRIVE_C", driveC.c_str(), 1);
      ::setenv("TERM", "xterm", 0);
      // A sanitizer build of the program meets libfaketime preloaded before it.
      const char* asan = ::getenv("ASAN_OPTIONS");
      const std::string options =
          std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
      ::execlp("faketime", "faketime", "-f", frozenAt.c_str(), VELPORTA_PATH, node.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~TerminalRun() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      finish();
    }
  }

  // Reads the screen until text has appeared after what earlier waits took.
  // The terminal's own output processing turns each CR LF into CR CR LF;
  // the search looks at the lines as the program wrote them.
  bool waitFor(const std::string& text) {
    for (;;) {
      const std::string lines = asWritten();
      size_t at = lines.find(text, seen_);
      if (at != std::string::npos) {
        seen_ = at + text.size();
        return true;
      }
      if (!readSome(10000)) return false;
    }
  }
  void type(const std::string& keys) {
    if (::write(master_, keys.data(), keys.size()) < 0) ADD_FAILURE() << "cannot type";
  }
  // Reads to the end of the program's output and returns its exit status.
  int finish() {
    while (readSome(10000)) {
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    exited_ = true;
    ::close(master_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& screen() const { return screen_; }
  std::string asWritten() const {
    std::string s;
    for (size_t i = 0; i < screen_.size(); ++i)
      if (!(screen_.compare(i, 3, "\r\r\n") == 0)) s.push_back(screen_[i]);
    return s;
  }

 private:
  // False at the end of the output (EIO once the program has gone) or when
  // nothing came for timeoutMs.
  bool readSome(int timeoutMs) {
    struct pollfd p = {master_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    char buf[4096];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    screen_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
  std::string screen_;
  size_t seen_ = 0;
};

std::string doorBytes(const std::string& description, const std::string& bbsType,
                      const std::string& remote, const std::string& local) {
  DoorRecord d = blankDoor();
  d.description = description;
  d.bbsType = bbsType;
  d.remoteBatFile = remote;
  d.localBatFile = local;
  const auto b = encodeDoor(d);
  return std::string(b.begin(), b.end());
}

TEST(VisitProcess, LocalCallerEntersAPcBoardDoorAndComesBack) {
  testing::TempDir doors;
  testing::TempDir driveC;
  ::mkdir(driveC.file("RBBS").c_str(), 0755);
  driveC.write("RBBS/MESSAGES", std::string(3 * 128, 'M'));
  doors.write("VELNODE1.DEF", crlfLines({"DOORS.BAT", " 2 ", "ARENAS FOR THE BRAVE",
                                         "C:\\RBBS\\MESSAGES", " 2 ", " 100 ", "N"}));
  doors.write("DORINFO1.DEF",
              crlfLines({"THE VELMORA'S LAIR", "ALICE", "SYSOP", "COM0", "9600 BAUD,N,8,1",
                         " 0 ", "JOHN", "DOE", "AUSTIN", " 1 ", " 50 ", " 60 "}));
  doors.write("VELLIST1.DEF", doorBytes("ARENA OF DEATH", "PCB14", "ARENA.BAT", "LOCAL.BAT") +
                                  doorBytes("WIZARD'S TOWER", "QUICK", "TOWER.BAT", ""));
  doors.write("RCTTY1.BAT", "OLD.BAT 1\r\nDOORS.BAT\r\n");
  const std::string lastPrompt = "Enter Selection (or 'R' to relist or 'E' to exit): ";
  const std::string doorLines = blanks(16) + " 1  ARENA OF DEATH" + blanks(19) + "\r\n" +
                                blanks(16) + " 2  WIZARD'S TOWER" + blanks(19) + "\r\n";

  // First run of the visit: the host's door information file, door 1.
  {
    TerminalRun run(doors.path(), "1", "1990-01-15 21:05:33", driveC.path());
    ASSERT_TRUE(run.waitFor("Press <ENTER> to continue:")) << run.screen();
    run.type("\r");
    ASSERT_TRUE(run.waitFor(doorLines)) << run.screen();
    ASSERT_TRUE(run.waitFor(lastPrompt)) << run.screen();
    run.type("1\r");
    ASSERT_TRUE(run.waitFor("Entering ARENA OF DEATH" + blanks(19) + "\r\n")) << run.screen();
    run.finish();
  }
  // 55 minutes left (60 less the five held back), started at 21:05.
  EXPECT_EQ(doors.read("PCBOARD1.SYS"),
            "-1 0 0 0N 0" + std::string("YA") + "9600 LOCAL" + bytes({0x02, 0x00}) + "JOHN" +
                blanks(23) + bytes({0x00, 0x3E, 0x14, 0x91}) + "21:05" +
                bytes({0x37, 0x00, 0x00, 0x00, 0x01}) + "0000100001" +
                bytes({0x00, 0x00, 0x00, 0x00}) + blanks(4) + "JOHN DOE" + blanks(17) +
                bytes({0x3C, 0x00, 0x01}) + "00:00 0 0" + bytes({0x00, 0x00, 0x00, 0x00}) +
                "0" + blanks(2));
  std::string dat = "*** PCBoard Version 14.0 data pcbfile ***\r\n";
  for (int n = 2; n <= 150; ++n)
    dat += n == 52 ? "COM0\r\n" : n == 53 ? "9600 LOCAL\r\n" : "HI THERE!\r\n";
  EXPECT_EQ(doors.read("PCBOARD1.DAT"), dat);
  EXPECT_EQ(doors.read("RCTTY1.BAT"), "LOCAL.BAT 1\r\nDOORS.BAT\r\n");
  EXPECT_EQ(doors.read("VELJRNL1"), "JOHN DOE ENTERED ARENA OF DEATH AT 01-15-1990 21:05:33\r\n");
  EXPECT_FALSE(doors.exists("MSGS"));
  EXPECT_TRUE(doors.exists("VELNODE1.USR"));

  // The door has run; the host's batch starts the menu again. The resume file
  // carries the visit, so the door information file is not needed.
  ::unlink(doors.file("DORINFO1.DEF").c_str());
  {
    TerminalRun run(doors.path(), "1", "1990-01-15 21:20:10", driveC.path());
    ASSERT_TRUE(run.waitFor("Press <ENTER> to continue:")) << run.screen();
    run.type("\r");
    ASSERT_TRUE(run.waitFor("= SEC LVL: 50" + blanks(16) + "ARENAS FOR THE BRAVE" + blanks(15) +
                            "TIME LEFT: 40 =\r\n"))
        << run.screen();
    ASSERT_TRUE(run.waitFor(doorLines)) << run.screen();
    ASSERT_TRUE(run.waitFor(lastPrompt)) << run.screen();
    run.type("E\r");
    run.finish();
  }
  EXPECT_FALSE(doors.exists("RCTTY1.BAT"));
  EXPECT_FALSE(doors.exists("DORINFO1.DEF"));
  EXPECT_EQ(doors.read("VELJRNL1"), "JOHN DOE ENTERED ARENA OF DEATH AT 01-15-1990 21:05:33\r\n");
}

}  // namespace
}  // namespace vel
