// The host's node table.
#include "tools/bbshost/node_table.h"

namespace vel {

int NodeTable::take() {
  for (size_t i = 0; i < busy_.size(); ++i) {
    if (!busy_[i]) {
      busy_[i] = true;
      return static_cast<int>(i + 1);
    }
  }
  return 0;
}

void NodeTable::release(int node) {
  if (node >= 1 && static_cast<size_t>(node) <= busy_.size()) busy_[static_cast<size_t>(node - 1)] = false;
}

bool NodeTable::isBusy(int node) const {
  return node >= 1 && static_cast<size_t>(node) <= busy_.size() && busy_[static_cast<size_t>(node - 1)];
}

}  // namespace vel
