#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "integration/child_process.h"
#include "shell/temp_dir.h"

namespace quillor::testing {

// Where the server keeps accounts and records.
enum class Engine { sqlite, postgresql };

// The server binary with a fresh data folder (or `dataDir`), its ports free; its log goes to
// `logFile` when one is given. With PostgreSQL it uses a fresh database of the test process's
// cluster, unless `extraArgs` name one with --database. A process given `--role game` or
// `--role account` opens only that port.
class ServerProcess {
  public:
    explicit ServerProcess(std::vector<std::string> extraArgs = {},
                           std::filesystem::path folder = {}, std::filesystem::path logFile = {})
        : ServerProcess(Engine::sqlite, std::move(extraArgs), std::move(folder),
                        std::move(logFile)) {}
    ServerProcess(Engine engine, std::vector<std::string> extraArgs = {},
                  std::filesystem::path folder = {}, std::filesystem::path logFile = {});
    uint16_t gamePort = 0;
    uint16_t httpPort = 0;
    TempDir data;
    std::filesystem::path dataDir;  // data.path() unless another was given
    std::string database;           // the PostgreSQL database's URI; empty with SQLite
    int stop() { return process_->stop(); }
    ChildProcess& process() { return *process_; }

  private:
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace quillor::testing
