// Reading VELNODE<n>.DEF.
#include "common/node_config.h"

#include "common/field_reader.h"
#include "common/plain_text.h"
#include "common/text_file.h"

namespace vel {

std::string nodeConfigFileName(const std::string& nodeText) {
  return "VELNODE" + nodeText + ".DEF";
}

Status readNodeConfig(FileSystem& fs, const std::string& nodeText, NodeConfig* config) {
  const std::string name = nodeConfigFileName(nodeText);
  std::string bytes;
  Status s = readWholeFile(fs, name, &bytes);
  if (!s.ok()) return s;
  FieldReader r(std::move(bytes));
  NodeConfig c;
  int value = 0;
  for (Status step : {r.readText(&c.doorBatchName), r.readNumber(&c.logType),
                      r.readText(&c.doorsTitle), r.readText(&c.messagesPath),
                      r.readNumber(&c.nodeCount), r.readNumber(&c.ratioExemptSecurity),
                      r.readText(&c.useShell)}) {
    ++value;
    if (!step.ok())
      return step.withName(name).withReason("the file ends before value " +
                                            std::to_string(value) + " of 7");
  }
  // A count beyond the lock file's record numbers would have every node's
  // loops run (and MSGS grow) without end.
  if (!(c.nodeCount >= 0 && c.nodeCount <= kMaxNodeCount))
    return Status::failure(kOverflow, name)
        .withReason("the node count on line 5 is outside 0 to " + std::to_string(kMaxNodeCount));
  *config = c;
  return Status();
}

std::string useShellFromAnswer(const std::string& answer) {
  const std::string upper = upperCase(answer);
  return upper == "N" || upper == "NO" ? "N" : "Y";
}

}  // namespace vel
