// The caller's line as the host runner hands it to every program it starts:
// a descriptor that it keeps open across the programs of a visit.
#ifndef VEL_COMMON_PLATFORM_INHERITED_LINE_H
#define VEL_COMMON_PLATFORM_INHERITED_LINE_H

namespace vel {

class InheritedLine {
 public:
  virtual ~InheritedLine() = default;
  // The number of the inherited descriptor of the caller's line, which a
  // door started after this program inherits too; 0 when there is none.
  virtual int descriptor() = 0;
  // Whether that descriptor is a connected socket (a caller reached over
  // the network with nothing between) rather than a terminal line.
  virtual bool isSocket() { return false; }
};

// The line of a program that no host runner handed a line: descriptor() is 0.
inline InheritedLine& noInheritedLine() {
  struct NoInheritedLine : InheritedLine {
    int descriptor() override { return 0; }
  };
  static NoInheritedLine none;
  return none;
}

}  // namespace vel

#endif  // VEL_COMMON_PLATFORM_INHERITED_LINE_H
