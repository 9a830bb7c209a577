// Reading what VELSETUP wrote for a node.
#include "tools/bbshost/node_setup.h"

#include <strings.h>

#include "common/plain_text.h"
#include "common/text_file.h"
#include "tools/bbshost/batch_interpreter.h"

namespace vel {

NodeSetup readNodeSetup(const DosDrives& drives, const std::string& batchFile, int node) {
  NodeSetup setup;
  FileSystem& files = drives.files();
  std::string text;
  if (!readWholeFile(files, drives.absoluteName(batchFile), &text).ok()) return setup;
  const std::string batch = "\\RCTTY" + std::to_string(node) + ".BAT";
  LineReader lines(std::move(text));
  std::string line;
  while (!lines.atEnd() && lines.readLine(&line).ok()) {
    const std::vector<std::string> words = splitWords(line);
    if (words.size() < 3 || ::strcasecmp(words[0].c_str(), "IF") != 0 ||
        ::strcasecmp(words[1].c_str(), "EXIST") != 0)
      continue;
    const std::string& name = words[2];
    if (name.size() <= batch.size() || name.size() < 3 || name[1] != ':' ||
        ::strcasecmp(name.c_str() + name.size() - batch.size(), batch.c_str()) != 0)
      continue;
    setup.doorsDir = name.substr(0, name.size() - batch.size());
    if (setup.doorsDir.size() == 2) setup.doorsDir += "\\";
    break;
  }
  if (setup.doorsDir.empty()) return setup;
  const std::string dir = setup.doorsDir.back() == '\\' ? setup.doorsDir : setup.doorsDir + "\\";
  if (!readWholeFile(files, dir + "DORINFO0.DEF", &text).ok()) return setup;
  LineReader info(std::move(text));
  std::string fields[3];
  for (std::string& field : fields)
    if (info.atEnd() || !info.readLine(&field).ok()) return setup;
  setup.bbsName = trim(fields[0]);
  setup.sysopFirstName = trim(fields[1]);
  setup.sysopLastName = trim(fields[2]);
  return setup;
}

}  // namespace vel
