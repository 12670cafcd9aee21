#pragma once

#include <filesystem>

#include "game/records.h"
#include "shell/session.h"

namespace quillor {

// The one context object: it owns every record of the program. main() creates exactly one; every
// test builds its own.
struct Client {
    std::filesystem::path programDir;  // holds conf/, image/ and sound/
    Session session;
    GameRecords game;
};

}  // namespace quillor
