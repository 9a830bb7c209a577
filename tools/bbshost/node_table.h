// The host's nodes 1 to COUNT: which are busy.
#ifndef VEL_TOOLS_BBSHOST_NODE_TABLE_H
#define VEL_TOOLS_BBSHOST_NODE_TABLE_H

#include <cstddef>
#include <vector>

namespace vel {

class NodeTable {
 public:
  explicit NodeTable(int count) : busy_(count > 0 ? static_cast<size_t>(count) : 0, false) {}
  // Takes the lowest free node; 0 when every node is busy.
  int take();
  // Frees node (a node that is not busy stays free).
  void release(int node);
  bool isBusy(int node) const;

 private:
  std::vector<bool> busy_;
};

}  // namespace vel

#endif  // VEL_TOOLS_BBSHOST_NODE_TABLE_H
