#include "tally/host_users.h"

#include <gtest/gtest.h>

#include <random>

#include "common/platform/posix_platform.h"
#include "tally/tally_test_util.h"

namespace vel {
namespace {

using testing::concat;
using testing::hostRecord;

TEST(HostUsers, FieldsAndAPartialLastRecord) {
  const HostUsers host(concat({hostRecord("Jane Roe", 42, 7, 1000), hostRecord("Bob", 3).substr(0, 50)}));
  ASSERT_EQ(host.count(), 2);
  EXPECT_EQ(host.userName(1), testing::padded("Jane Roe", 31));
  EXPECT_EQ(host.callCount(1), 42);
  EXPECT_EQ(host.downloads(1), 7);
  EXPECT_EQ(host.uploads(1), 1000);
  EXPECT_EQ(host.callCount(2), 3);
  EXPECT_EQ(host.userName(2), testing::padded("Bob", 31));
  EXPECT_EQ(host.uploads(2), 0);
  const HostUsers cut(hostRecord("Bob", 3).substr(0, 2));
  EXPECT_EQ(cut.userName(1), testing::padded("Bo", 31));
  EXPECT_EQ(cut.callCount(1), 0);
}

// A host file of several read parts holds what the same bytes in memory do.
TEST(HostUsers, AFileIsReadInParts) {
  std::mt19937 rng(7);
  std::string file;
  for (int i = 0; i < 20000; ++i)
    file += hostRecord("CALLER " + std::to_string(rng() % 30000), static_cast<int>(rng() % 500),
                       static_cast<int>(rng() % 100), static_cast<int>(rng() % 100));
  file += hostRecord("LAST ONE", 4).substr(0, 40);  // ends before the call count
  testing::TempDir dir;
  dir.write("USERS", file);
  const HostUsers read = loadHostUsers(*makePosixFileSystem(dir.path()), "USERS");
  const HostUsers held(file);
  ASSERT_EQ(read.count(), 20001);
  ASSERT_EQ(held.count(), 20001);
  for (int64_t n = 1; n <= read.count(); ++n) {
    ASSERT_EQ(read.userName(n), held.userName(n)) << n;
    ASSERT_EQ(read.callCount(n), held.callCount(n)) << n;
    ASSERT_EQ(read.downloads(n), held.downloads(n)) << n;
    ASSERT_EQ(read.uploads(n), held.uploads(n)) << n;
    const std::string key = nameKey(held.userName(n));
    ASSERT_EQ(read.find(key), held.find(key)) << n;
  }
  EXPECT_EQ(read.userName(20001), testing::padded("LAST ONE", 31));
  EXPECT_EQ(read.callCount(20001), 0);
}

TEST(HostUsers, FindsTheFirstRecordWithTheKey) {
  const HostUsers host(concat({hostRecord("", 0), hostRecord("  jane roe", 1), hostRecord("JANE ROE", 2),
                               hostRecord("Bob Smith", 3), hostRecord("", 0)}));
  EXPECT_EQ(host.find("JANE ROE"), 2);
  EXPECT_EQ(host.find("BOB SMITH"), 4);
  EXPECT_EQ(host.find(""), 1);
  EXPECT_EQ(host.find("Bob Smith"), 0);  // keys are upper case
  EXPECT_EQ(host.find("NOBODY"), 0);
  EXPECT_EQ(host.find(std::string(40, 'A')), 0);
  EXPECT_EQ(HostUsers("").find("ANY"), 0);
}

TEST(HostUsers, AgreesWithAScanFromTheFirstRecord) {
  std::mt19937 rng(3);
  std::vector<std::string> names(3000);
  std::string file;
  for (auto& n : names) {
    n = std::string(1 + rng() % 3, ' ');
    for (char& c : n) c = "abAB "[rng() % 5];
    file += hostRecord(n, 0);
  }
  const HostUsers host(file);
  // The keys of every name, keys no record has and a key too long for the
  // name field, looked up one by one and all at once.
  std::vector<std::string> keys;
  for (const auto& n : names) keys.push_back(nameKey(n));
  for (const char* other : {"ABC", "NOBODY", "A  B"}) keys.emplace_back(other);
  keys.push_back(std::string(32, 'A'));
  std::vector<int64_t> together(keys.size());
  host.findEach(keys, together.data());
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string& key = keys[i];
    int64_t scan = 0;
    for (size_t r = 0; r < names.size() && !scan; ++r)
      if (nameKey(names[r]) == key) scan = static_cast<int64_t>(r + 1);
    ASSERT_EQ(host.find(key), scan) << key;
    ASSERT_EQ(together[i], scan) << key;
  }
  for (int64_t n = 1; n <= host.count(); ++n) {
    const std::string key = nameKey(names[static_cast<size_t>(n - 1)]);
    ASSERT_EQ(host.firstWithKey(n, key), host.find(key) == n) << n;
    ASSERT_FALSE(host.firstWithKey(n, "NOBODY")) << n;
  }
}

}  // namespace
}  // namespace vel
