#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/temp_dir.h"

namespace quillor::testing {

class ChildProcess;

// A real proxy from Debian on a free loopback port, with a configuration file of its own; stopped
// when the object goes.
class ProxyProcess {
  public:
    virtual ~ProxyProcess();
    uint16_t port = 0;

    // A paused proxy still takes connections (the system accepts them) but answers nothing.
    void pause();
    void resume();

  protected:
    ProxyProcess() = default;
    // Writes the configuration for the port chosen and starts the program; tries other ports when
    // the first is taken meanwhile.
    void start(const std::string& name,
               const std::function<std::vector<std::string>(uint16_t port)>& command);
    TempDir dir_;

  private:
    std::unique_ptr<ChildProcess> process_;
};

// danted: SOCKS4 and SOCKS5 without authentication, to any loopback address; connections to
// `refusedPort` (when not 0) are refused by rule.
class Danted : public ProxyProcess {
  public:
    explicit Danted(uint16_t refusedPort = 0);
};

// microsocks: SOCKS5 with user name and password.
class Microsocks : public ProxyProcess {
  public:
    Microsocks(const std::string& user, const std::string& password);
};

// tinyproxy: the HTTP proxy; its log names every request it forwarded.
class Tinyproxy : public ProxyProcess {
  public:
    Tinyproxy();
    std::string log() const;
};

}  // namespace quillor::testing
