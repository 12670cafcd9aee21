#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "integration/child_process.h"
#include "shell/temp_dir.h"

namespace quillor::testing {

// The server binary with a fresh data folder (or `dataDir`), both ports free; its log goes to
// `logFile` when one is given.
class ServerProcess {
  public:
    explicit ServerProcess(std::vector<std::string> extraArgs = {},
                           std::filesystem::path folder = {}, std::filesystem::path logFile = {});
    uint16_t gamePort = 0;
    uint16_t httpPort = 0;
    TempDir data;
    std::filesystem::path dataDir;  // data.path() unless another was given
    int stop() { return process_->stop(); }
    ChildProcess& process() { return *process_; }

  private:
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace quillor::testing
