#include "common/testing/file_fault.h"

namespace vel::testing {

std::vector<std::string> withFileFault(std::vector<std::string> env, const std::string& fault) {
  const std::string preload = "LD_PRELOAD=";
  bool preloaded = false;
  for (std::string& e : env) {
    if (e.compare(0, preload.size(), preload) != 0) continue;
    const std::string others = e.substr(preload.size());
    e = preload + VEL_FILE_FAULT_SHIM_PATH + (others.empty() ? "" : ":" + others);
    preloaded = true;
  }
  if (!preloaded) env.push_back(preload + VEL_FILE_FAULT_SHIM_PATH);
  env.push_back("VEL_TEST_FILE_FAULT=" + fault);
  return env;
}

}  // namespace vel::testing
