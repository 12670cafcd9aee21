/*
 * Converts between the program's tile codes and the log numbers laid out in the header: suit tiles
 * shift by ten, and honours, whose codes here are two apart, get consecutive numbers.
 */
#include "replay/log_tiles.h"

#include "hand/tiles.h"

namespace quillor::replay {

int toLogTile(int tile) {
    if (!isPai(tile)) return 0;
    if (tile < 30) return tile + 10;             // 1-9, 11-19, 21-29 -> 11-19, 21-29, 31-39
    if (tile < 40) return 41 + (tile - 31) / 2;  // 31 33 35 37 -> 41 42 43 44
    return 45 + (tile - 41) / 2;                 // 41 43 45 -> 45 46 47
}

LogTile fromLogTile(int number) {
    if (number >= 11 && number <= 39 && number % 10 != 0) return {number - 10, false};
    if (number >= 41 && number <= 44) return {31 + (number - 41) * 2, false};
    if (number >= 45 && number <= 47) return {41 + (number - 45) * 2, false};
    // Red fives read back as the plain fives 5, 15 and 25 with the red flag set.
    if (number >= 51 && number <= 53) return {5 + (number - 51) * 10, true};
    return {};
}

}  // namespace quillor::replay
