#include "common/field_reader.h"

#include <gtest/gtest.h>

#include "common/node_config.h"
#include "common/platform/posix_platform.h"
#include "common/testing/fakes.h"

namespace vel {
namespace {

TEST(FieldReader, TextAndNumberFields) {
  FieldReader r("JOHN DOE,50\r\n  \"A, B\" , 7\r\nJANE ROE,,\r\nEOF,0\r\n");
  std::string t;
  float n = -1;
  ASSERT_TRUE(r.readText(&t).ok());
  EXPECT_EQ(t, "JOHN DOE");
  ASSERT_TRUE(r.readNumber(&n).ok());
  EXPECT_EQ(n, 50);
  ASSERT_TRUE(r.readText(&t).ok());
  EXPECT_EQ(t, "A, B");
  ASSERT_TRUE(r.readNumber(&n).ok());
  EXPECT_EQ(n, 7);
  ASSERT_TRUE(r.readText(&t).ok());
  EXPECT_EQ(t, "JANE ROE");
  ASSERT_TRUE(r.readText(&t).ok());
  EXPECT_EQ(t, "");
  ASSERT_TRUE(r.readText(&t).ok());
  EXPECT_EQ(t, "");
  ASSERT_TRUE(r.readText(&t).ok());
  EXPECT_EQ(t, "EOF");
  ASSERT_TRUE(r.readNumber(&n).ok());
  EXPECT_EQ(n, 0);
  EXPECT_EQ(r.readText(&t).code(), kInputPastEnd);
  EXPECT_EQ(r.readNumber(&n).code(), kInputPastEnd);
}

TEST(FieldReader, EmptyLastFieldAfterAComma) {
  FieldReader r("EOF,,\r\n");
  std::string t;
  ASSERT_TRUE(r.readText(&t).ok());
  ASSERT_TRUE(r.readText(&t).ok());
  // The third field of "EOF,," is empty; the text itself has ended.
  EXPECT_EQ(r.readText(&t).code(), kInputPastEnd);
  EXPECT_TRUE(r.takeEmptyLastField());
  EXPECT_EQ(r.readText(&t).code(), kInputPastEnd);
  EXPECT_FALSE(r.takeEmptyLastField());
  FieldReader number("JOHN DOE,");
  float n = 0;
  ASSERT_TRUE(number.readText(&t).ok());
  EXPECT_EQ(number.readNumber(&n).code(), kInputPastEnd);
  EXPECT_TRUE(number.takeEmptyLastField());
  FieldReader line("A,B\r\n");
  ASSERT_TRUE(line.readText(&t).ok());
  ASSERT_TRUE(line.readText(&t).ok());
  EXPECT_EQ(line.readText(&t).code(), kInputPastEnd);
  EXPECT_FALSE(line.takeEmptyLastField());
}

TEST(FieldReader, NumberEndsAtBlankAndLastLineNeedsNoLineEnd) {
  FieldReader r(" 12 34,5");
  float n = 0;
  ASSERT_TRUE(r.readNumber(&n).ok());
  EXPECT_EQ(n, 12);
  ASSERT_TRUE(r.readNumber(&n).ok());
  EXPECT_EQ(n, 34);
  ASSERT_TRUE(r.readNumber(&n).ok());
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(r.atEnd());
}

TEST(FieldReader, CommaInsideUnquotedTitleShiftsLaterValues) {
  testing::TempDir dir;
  dir.write("VELNODE1.DEF", "DOORS.BAT\r\n 2 \r\nA, B\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\nN\r\n");
  auto fs = makePosixFileSystem(dir.path());
  NodeConfig c;
  ASSERT_TRUE(readNodeConfig(*fs, "1", &c).ok());
  EXPECT_EQ(c.doorsTitle, "A");
  EXPECT_EQ(c.messagesPath, "B");
  EXPECT_EQ(c.nodeCount, 0);  // read from the messages path's line
}

TEST(NodeConfigFile, ReadsTheSevenValues) {
  testing::TempDir dir;
  dir.write("VELNODE1.DEF",
            "DOORS.BAT\r\n 2 \r\nARENAS FOR THE BRAVE\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\nN\r\n");
  auto fs = makePosixFileSystem(dir.path());
  NodeConfig c;
  ASSERT_TRUE(readNodeConfig(*fs, "1", &c).ok());
  EXPECT_EQ(c.doorBatchName, "DOORS.BAT");
  EXPECT_EQ(c.logType, 2);
  EXPECT_EQ(c.doorsTitle, "ARENAS FOR THE BRAVE");
  EXPECT_EQ(c.messagesPath, "C:\\RBBS\\MESSAGES");
  EXPECT_EQ(c.nodeCount, 2);
  EXPECT_EQ(c.ratioExemptSecurity, 100);
  EXPECT_EQ(c.useShell, "N");
}

TEST(NodeConfigFile, MissingOrShortFile) {
  testing::TempDir dir;
  auto fs = makePosixFileSystem(dir.path());
  NodeConfig c;
  EXPECT_TRUE(readNodeConfig(*fs, "1", &c).isNotFound());
  dir.write("VELNODE1.DEF", "DOORS.BAT\r\n 2 \r\nTITLE\r\nC:\\RBBS\\MESSAGES\r\n 2 \r\n 100 \r\n");
  Status s = readNodeConfig(*fs, "1", &c);
  EXPECT_EQ(s.code(), kInputPastEnd);
  EXPECT_EQ(s.message(), "Input past end of file: VELNODE1.DEF");
}

}  // namespace
}  // namespace vel
