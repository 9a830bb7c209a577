// The node pool across processes: a node another process holds is busy, and
// free again once that process has ended, however it ended.
#include "tools/bbshost/posix_node_pool.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/testing/fakes.h"
#include "common/testing/text_builders.h"

namespace vel {
namespace {

TEST(NodePool, RecordsByteForByte) {
  const NodeUse use{2, "JANE DOE", "1990-01-15 21:05:00", "192.0.2.5", "C:\\DOORS"};
  const std::string record = encodeNodeUse(use);
  EXPECT_EQ(record, "1990-01-15 21:05:00 " + testing::padded("JANE DOE", 64) + " " +
                        testing::padded("192.0.2.5", 64) + " " + testing::padded("C:\\DOORS", 105) + "\n");
  EXPECT_EQ(decodeNodeUse(2, record), use);
  EXPECT_EQ(decodeNodeUse(3, ""), (NodeUse{3, "", "", "", ""}));
}

TEST(NodePool, ANodeHeldElsewhereIsBusyUntilItsHolderEnds) {
  testing::TempDir dir;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    NodePool pool;
    if (!pool.open(dir.path(), 2).ok() || pool.take(NodeUse{0, "JANE DOE", "t", "a", "C:\\DOORS"}) != 1) _exit(1);
    const char c = 'x';
    if (::write(ready[1], &c, 1) != 1) _exit(1);
    ::pause();  // held until killed
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);

  NodePool pool;
  ASSERT_TRUE(pool.open(dir.path(), 2).ok());
  EXPECT_TRUE(pool.inUse(1));
  EXPECT_FALSE(pool.inUse(2));
  EXPECT_EQ(pool.record(1), (NodeUse{1, "JANE DOE", "t", "a", "C:\\DOORS"}));
  EXPECT_FALSE(pool.takeNode(1, NodeUse{}));
  EXPECT_EQ(pool.take(NodeUse{0, "BOB", "t2", "b", ""}), 2);
  EXPECT_EQ(pool.take(NodeUse{}), 0);
  // This process's own nodes are not taken twice.
  EXPECT_FALSE(pool.takeNode(2, NodeUse{}));

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_FALSE(pool.inUse(1));
  EXPECT_EQ(pool.take(NodeUse{0, "ANN", "t3", "c", ""}), 1);
  // The doors directory of the node's last visit stays with its record.
  EXPECT_EQ(pool.record(1).doorsDir, "C:\\DOORS");
  pool.release(2);
  EXPECT_FALSE(pool.inUse(2));
  EXPECT_EQ(pool.record(2), (NodeUse{2, "", "", "", ""}));
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace vel
