/*
 * freePort draws random loopback ports in 20000–31999 and returns the first one a throwaway socket
 * can bind, giving up after 200 tries.
 */
#include "integration/child_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <ctime>
#include <random>

namespace quillor::testing {

uint16_t freePort() {
    // Seeding from process id and time makes test processes started together draw different ports.
    static std::mt19937 random(static_cast<unsigned>(getpid()) * 7919u +
                               static_cast<unsigned>(time(nullptr)));
    for (int attempt = 0; attempt < 200; ++attempt) {
        auto port = static_cast<uint16_t>(20000 + random() % 12000);
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool free = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        if (free) return port;
    }
    throw std::runtime_error("no free port");
}

}  // namespace quillor::testing
