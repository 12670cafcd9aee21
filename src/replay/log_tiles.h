#pragma once
// Tile numbers as game logs write them: characters 11-19, circles 21-29, bamboo 31-39, the winds
// 41-44, the dragons 45-47 (white, green, red), and the red fives 51-53.

namespace quillor::replay {

struct LogTile {
    int tile = 0;  // our tile code; 0 when the number names no tile
    bool red = false;
};

// 0 for anything that is not a tile code.
int toLogTile(int tile);
LogTile fromLogTile(int number);

}  // namespace quillor::replay
