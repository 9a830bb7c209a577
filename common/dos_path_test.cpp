#include "common/dos_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"

namespace vel {
namespace {

TEST(DosPath, Parse) {
  DosPath p = parseDosPath("C:\\RBBS\\MESSAGES");
  EXPECT_EQ(p.drive, 'C');
  EXPECT_TRUE(p.rooted);
  EXPECT_EQ(p.components, (std::vector<std::string>{"RBBS", "MESSAGES"}));
  p = parseDosPath("d:");
  EXPECT_EQ(p.drive, 'D');
  EXPECT_TRUE(p.components.empty());
  p = parseDosPath("sub/dir\\FILE.TXT");
  EXPECT_EQ(p.drive, 0);
  EXPECT_FALSE(p.rooted);
  EXPECT_EQ(p.components, (std::vector<std::string>{"sub", "dir", "FILE.TXT"}));
  EXPECT_EQ(directoryPart("C:\\RBBS\\MESSAGES"), "C:\\RBBS\\");
  EXPECT_EQ(directoryPart("MESSAGES"), "");
}

// Only the last part's extension gives way: a dot in a directory stays.
TEST(DosPath, TheWorkFileLiesBesideItsFile) {
  const std::pair<const char*, const char*> rows[] = {
      {"VELNODE1.DEF", "VELNODE1.$$$"},
      {"C:\\RBBS\\DOORS.BAT", "C:\\RBBS\\DOORS.$$$"},
      {"C:\\RBBS.OLD\\BULLET", "C:\\RBBS.OLD\\BULLET.$$$"},
      {"C:BULLET.TXT", "C:BULLET.$$$"},
      {"sub/NAME.A.B", "sub/NAME.$$$"},
  };
  for (const auto& [name, work] : rows) {
    SCOPED_TRACE(name);
    EXPECT_EQ(workFileName(name), work);
  }
}

TEST(DosPath, ResolutionThroughTheDriveMap) {
  testing::TempDir dir;
  ::mkdir(dir.file("c").c_str(), 0755);
  ::mkdir(dir.file("c/rbbs").c_str(), 0755);
  dir.write("c/rbbs/dorinfo1.def", "x");
  dir.write("here.txt", "x");
  ::setenv("VEL_DRIVE_C", dir.file("c").c_str(), 1);
  ::unsetenv("VEL_DRIVE_Q");
  struct Case {
    const char* name;
    int code;
    std::string path;
  } cases[] = {
      {"C:\\RBBS\\DORINFO1.DEF", 0, dir.file("c/rbbs/dorinfo1.def")},
      {"c:/Rbbs/Dorinfo1.Def", 0, dir.file("c/rbbs/dorinfo1.def")},
      {"C:\\RBBS\\NEW.TXT", 0, dir.file("c/rbbs/NEW.TXT")},
      {"C:", 0, dir.file("c")},
      {"C:\\", 0, dir.file("c")},
      {"HERE.TXT", 0, dir.file("here.txt")},
      {"C:\\NODIR\\FILE", kPathNotFound, ""},
      {"Q:\\FILE", kPathNotFound, ""},
      {"NODIR\\FILE", kPathNotFound, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path;
    Status s = resolveDosName(dir.path(), c.name, &path);
    EXPECT_EQ(s.code(), c.code);
    if (c.code == 0) {
      EXPECT_EQ(path, c.path);
    }
  }
  auto fs = makePosixFileSystem(dir.path());
  std::unique_ptr<File> f;
  EXPECT_TRUE(fs->open("C:\\RBBS\\MISSING", OpenMode::kRead, &f).isNotFound());
  EXPECT_EQ(fs->open("C:\\RBBS", OpenMode::kRead, &f).code(), kPathFileAccessError);
  ASSERT_TRUE(fs->open("C:\\RBBS\\Created.Txt", OpenMode::kCreate, &f).ok());
  f.reset();
  EXPECT_TRUE(dir.exists("c/rbbs/Created.Txt"));
  ::unsetenv("VEL_DRIVE_C");
}

}  // namespace
}  // namespace vel
