// A program without an inherited line.
#include "common/platform/inherited_line.h"

namespace vel {
namespace {

class NoInheritedLine : public InheritedLine {
 public:
  int descriptor() override { return 0; }
};

}  // namespace

InheritedLine& noInheritedLine() {
  static NoInheritedLine none;
  return none;
}

}  // namespace vel
