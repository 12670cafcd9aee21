#include <iostream>
#include <string>

#include "hand_json.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << quillor::helpText();
            return 0;
        }
        std::cerr << "quillor-hand: unknown option " << arg << " (try --help)\n";
        return 2;
    }
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::cout << quillor::answerLine(line) << '\n';
        std::cout.flush();  // answer each line as it comes, for interactive use through a pipe
    }
    return 0;
}
