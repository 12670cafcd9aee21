#pragma once
// Tiles as mjai writes them: 1m-9m, 1p-9p, 1s-9s, the winds E S W N and the dragons P (白),
// F (發) and C (中); "?" stands for a tile the seat may not see.

#include <string>
#include <string_view>

namespace quillor::engine::mjai {

// "?" for 0 (a hidden tile).
std::string tileName(int code);
// 0 for anything that is not one of the 34 names (red fives too: this server has none).
int tileCode(std::string_view name);

}  // namespace quillor::engine::mjai
