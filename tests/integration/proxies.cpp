#include "integration/proxies.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "integration/child_process.h"

namespace quillor::testing {
namespace {

bool accepts(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool up = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return up;
}

}  // namespace

ProxyProcess::~ProxyProcess() {
    if (process_) {
        resume();
        process_->stop();
    }
}

void ProxyProcess::pause() {
    kill(process_->pid(), SIGSTOP);
}

void ProxyProcess::resume() {
    kill(process_->pid(), SIGCONT);
}

void ProxyProcess::start(const std::string& name,
                         const std::function<std::vector<std::string>(uint16_t)>& command) {
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 5; ++attempt) {
        port = freePort();
        process_ = std::make_unique<ChildProcess>(command(port));
        for (int i = 0; i < 100; ++i) {
            if (accepts(port)) return;
            if (waitpid(process_->pid(), nullptr, WNOHANG) != 0) break;  // it has ended
            std::this_thread::sleep_for(50ms);
        }
        process_->stop(SIGKILL);
    }
    throw std::runtime_error(name + " did not start");
}

Danted::Danted(uint16_t refusedPort) {
    start("danted", [&](uint16_t port) {
        const auto conf = dir_ / "danted.conf";
        std::ofstream out(conf);
        out << "logoutput: " << (dir_ / "danted.log").string() << "\n"
            << "internal: 127.0.0.1 port = " << port << "\n"
            << "external: 127.0.0.1\n"
            << "clientmethod: none\n"
            << "socksmethod: none\n"
            << "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n";
        if (refusedPort != 0)
            out << "socks block { from: 0.0.0.0/0 to: 127.0.0.1/32 port = " << refusedPort
                << " }\n";
        out << "socks pass { from: 0.0.0.0/0 to: 127.0.0.0/8 }\n";
        out.close();
        return std::vector<std::string>{"/usr/sbin/danted",
                                        "-f",
                                        conf.string(),
                                        "-p",
                                        (dir_ / "danted.pid").string(),
                                        "-N",
                                        "1"};
    });
}

Microsocks::Microsocks(const std::string& user, const std::string& password) {
    start("microsocks", [&](uint16_t port) {
        return std::vector<std::string>{"/usr/bin/microsocks",
                                        "-i",
                                        "127.0.0.1",
                                        "-p",
                                        std::to_string(port),
                                        "-u",
                                        user,
                                        "-P",
                                        password};
    });
}

Tinyproxy::Tinyproxy() {
    start("tinyproxy", [&](uint16_t port) {
        const auto conf = dir_ / "tinyproxy.conf";
        std::ofstream(conf) << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                            << "Allow 127.0.0.1\nLogLevel Info\nLogFile \""
                            << (dir_ / "tinyproxy.log").string() << "\"\n";
        return std::vector<std::string>{"/usr/bin/tinyproxy", "-d", "-c", conf.string()};
    });
}

std::string Tinyproxy::log() const {
    std::ifstream in(dir_ / "tinyproxy.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace quillor::testing
