// The standard-error line of a failure, from the file system's own statuses.
#include "common/failure.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "common/platform/posix_platform.h"
#include "common/platform/process_start.h"
#include "common/testing/fakes.h"

namespace vel {
namespace {

TEST(FailureLine, NamesTheFileTheFailureAndTheReason) {
  struct Case {
    Status status;
    std::string line;
  } cases[] = {
      {Status::failure(kPathNotFound, "C:\\RBBS\\MESSAGES")
           .withReason("drive C: is not mapped; set VEL_DRIVE_C"),
       "VELPORTA: C:\\RBBS\\MESSAGES: path not found (drive C: is not mapped; set VEL_DRIVE_C)"},
      {Status::fromErrno(ENOSPC, "VELJRNL1"), "VELPORTA: VELJRNL1: disk full (No space left on device)"},
      {Status::fromErrno(EIO, "/dev/ttyS0"), "VELPORTA: /dev/ttyS0: device I/O error (Input/output error)"},
      {Status::fromErrno(EISDIR, "USERS"), "VELPORTA: USERS: path/file access error (Is a directory)"},
      {Status::failure(kInputPastEnd, "VELACCS"), "VELPORTA: VELACCS: input past end of file"},
      {Status::failure(kOverflow), "VELPORTA: overflow"},
      // Renamed to the file the caller knows: code and reason stay.
      {Status::fromErrno(ENOSPC, "BULLET.$$$").withName("BULLET"),
       "VELPORTA: BULLET: disk full (No space left on device)"},
      {Status::failure(kInputPastEnd).withName("VELTALLY.DAT"),
       "VELPORTA: VELTALLY.DAT: input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(failureLine("VELPORTA", c.status), c.line);
  }
  EXPECT_TRUE(Status().withName("BULLET").ok());
}

// Names as the programs open them, resolved over a scratch directory with
// drive D: mapped to it and drive Q: not mapped.
TEST(FailureLine, ReasonsOfTheFileSystem) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.file("RBBS"));
  dir.write("RBBS/USERS", "x");
  ::setenv("VEL_DRIVE_D", dir.path().c_str(), 1);
  ::unsetenv("VEL_DRIVE_Q");
  auto fs = makePosixFileSystem(dir.path());
  struct Case {
    std::string name;
    std::string line;
  } cases[] = {
      {"Q:\\RBBS\\MESSAGES",
       "VELTALLY: Q:\\RBBS\\MESSAGES: path not found (drive Q: is not mapped; set VEL_DRIVE_Q)"},
      {"D:\\NOWHERE\\MESSAGES",
       "VELTALLY: D:\\NOWHERE\\MESSAGES: path not found (no directory " + dir.path() + "/NOWHERE)"},
      {"D:\\RBBS\\USERS\\X", "VELTALLY: D:\\RBBS\\USERS\\X: path not found (no directory " +
                                 dir.path() + "/RBBS/USERS)"},
      {"D:\\RBBS\\MISSING", "VELTALLY: D:\\RBBS\\MISSING: file not found (No such file or directory)"},
      {"RBBS", "VELTALLY: RBBS: path/file access error (Is a directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<File> file;
    EXPECT_EQ(failureLine("VELTALLY", fs->open(c.name, OpenMode::kRead, &file)), c.line);
  }
  ::unsetenv("VEL_DRIVE_D");
}

TEST(ProcessStart, HelpAndVersionTexts) {
  const ProgramInfo info = {"VELCLEAR", "1.1", "VELCLEAR", "Sets the call counts to 0.",
                            "  USERS            the host's user file\n"};
  EXPECT_EQ(helpText(info),
            "Usage: VELCLEAR\n"
            "Sets the call counts to 0.\n"
            "\n"
            "Files:\n"
            "  USERS            the host's user file\n"
            "\n"
            "Manual: man VELCLEAR, and the sysop's manual: docs/ of the source tree,\n"
            "installed in share/doc/velmora.\n");
  EXPECT_EQ(versionText(info), "VELCLEAR 1.1 (Velmora door menu)\n");
}

}  // namespace
}  // namespace vel
