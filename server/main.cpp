#include <iostream>
#include <string>
#include <vector>

#include "server.h"

int main(int argc, char** argv) {
    using namespace quillor::server;
    OptionsResult parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        (parsed.error ? std::cerr : std::cout) << parsed.message;
        return parsed.error ? 2 : 0;
    }
    try {
        Server server(*parsed.options, std::cerr);
        const auto& options = *parsed.options;
        std::cout << "game server listening on " << options.host << ":" << server.gamePort() << "\n"
                  << "account service listening on " << options.host << ":" << server.httpPort()
                  << std::endl;
        server.run();
    } catch (const std::exception& e) {
        std::cerr << "quillor-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
