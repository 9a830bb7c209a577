// Reading VELNODE<n>.DEF.
#include "common/node_config.h"

#include "common/byte_codec.h"
#include "common/field_reader.h"
#include "common/number_text.h"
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
  for (Status step : {r.readText(&c.doorBatchName), r.readNumber(&c.logType),
                      r.readText(&c.doorsTitle), r.readText(&c.messagesPath),
                      r.readNumber(&c.nodeCount), r.readNumber(&c.ratioExemptSecurity),
                      r.readText(&c.useShell)}) {
    if (!step.ok()) return Status::failure(step.code(), name);
  }
  *config = c;
  return Status();
}

std::string numberLine(float v) { return printedNumber(v); }

std::string useShellFromAnswer(const std::string& answer) {
  const std::string upper = upperCase(answer);
  return upper == "N" || upper == "NO" ? "N" : "Y";
}

}  // namespace vel
