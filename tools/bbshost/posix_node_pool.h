// The nodes of a BBS, shared by every bbshost process run in its host's
// directory: the pool file NODEPOOL.DAT holds one record per node, and a
// node is taken by an fcntl lock on its record, which the kernel lets go
// when the process that holds it ends, however it ends.
#ifndef VEL_TOOLS_BBSHOST_POSIX_NODE_POOL_H
#define VEL_TOOLS_BBSHOST_POSIX_NODE_POOL_H

#include <string>
#include <vector>

#include "common/failure.h"

namespace vel {

inline constexpr const char* kNodePoolFileName = "NODEPOOL.DAT";

// What a node's record says: who is on it (while it is taken) and where its
// doors directory was on its last visit.
struct NodeUse {
  int node = 0;
  std::string caller;     // "JANE DOE"; empty while the names are asked
  std::string since;      // "YYYY-MM-DD HH:MM:SS"
  std::string address;    // the caller's address
  std::string doorsDir;   // the DOS directory VELPORTA ran in: "C:\DOORS"

  bool operator==(const NodeUse&) const = default;
};

class NodePool {
 public:
  NodePool() = default;
  ~NodePool();
  NodePool(const NodePool&) = delete;
  NodePool& operator=(const NodePool&) = delete;

  // Opens (creating it when missing) the pool file in the Linux directory
  // dir, for nodes 1 to count.
  Status open(const std::string& dir, int count);
  int count() const { return count_; }

  // Takes the lowest node that no process holds, writing its record; 0 when
  // every node is taken.
  int take(const NodeUse& use);
  // Takes that node; false when some process holds it.
  bool takeNode(int node, const NodeUse& use);
  // Rewrites the record of a node this process holds.
  void update(const NodeUse& use);
  // Lets go of a node this process holds; its record keeps the doors
  // directory for the next host that starts on it.
  void release(int node);
  bool holds(int node) const;

  // The record of node as it stands, held or not.
  NodeUse record(int node) const;
  // Whether some process (this one included) holds node.
  bool inUse(int node) const;

  // The records of the nodes some host holds now, of the pool file in the
  // Linux directory dir (none when there is no such file).
  static std::vector<NodeUse> nodesInUse(const std::string& dir);

 private:
  bool lock(int node);
  void write(const NodeUse& use);

  int fd_ = -1;
  int count_ = 0;
  std::vector<bool> held_;  // by this process: fcntl locks do not see it
};

// The record of a node, 256 bytes: since (19), caller (64), address (64),
// doors directory (105), each left-aligned and filled with blanks, a blank
// between them and LF at the end.
std::string encodeNodeUse(const NodeUse& use);
NodeUse decodeNodeUse(int node, std::string_view bytes);
inline constexpr size_t kNodeRecordSize = 256;

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_POSIX_NODE_POOL_H
