#pragma once
// Follows the game log quillor-server writes (--game-log): one JSON object per line, read as the
// file grows while the game runs.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quillor::testing {

class GameLogReader {
  public:
    explicit GameLogReader(std::filesystem::path file) : file_(std::move(file)) {}
    // The complete lines written since the last call.
    std::vector<nlohmann::json> poll();

  private:
    std::filesystem::path file_;
    std::streamoff offset_ = 0;
    std::string partial_;
};

}  // namespace quillor::testing
