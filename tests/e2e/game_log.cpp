#include "e2e/game_log.h"

#include <fstream>

namespace quillor::testing {

std::vector<nlohmann::json> GameLogReader::poll() {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return lines;
    in.seekg(offset_);
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    offset_ += static_cast<std::streamoff>(chunk.size());
    partial_ += chunk;
    std::size_t start = 0;
    for (std::size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(nlohmann::json::parse(partial_.substr(start, end - start)));
    partial_.erase(0, start);
    return lines;
}

}  // namespace quillor::testing
