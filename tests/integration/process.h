#pragma once

#include <memory>
#include <string>
#include <vector>

#include "integration/child_process.h"
#include "shell/temp_dir.h"

namespace quillor::testing {

// The server binary with a fresh data folder, both ports free.
class ServerProcess {
  public:
    explicit ServerProcess(std::vector<std::string> extraArgs = {});
    uint16_t gamePort = 0;
    uint16_t httpPort = 0;
    TempDir data;
    int stop() { return process_->stop(); }
    ChildProcess& process() { return *process_; }

  private:
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace quillor::testing
