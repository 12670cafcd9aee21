#pragma once

#include <string>

#include "integration/proxies.h"
#include "ui_fixture.h"

namespace quillor::testing {

// Points a test's program directory at a proxy, as the settings dialog and a working login leave
// the settings file. Through SOCKS the account service is reached at IP_NEW:PORT_NEW, and its
// direct address is made one where nothing answers: only the way through the proxy can work.
inline void throughProxy(TestHome& home, uint16_t httpPort, const char* proxyType,
                         uint16_t proxyPort, const std::string& user = "",
                         const std::string& password = "") {
    home.setUser("ServerSet", "serverType", "1");
    home.setUser("ServerSet", "proxyType", proxyType);
    home.setUser("ServerSet", "pServerName", "127.0.0.1");
    home.setUser("ServerSet", "pServerPort", std::to_string(proxyPort));
    home.setUser("ServerSet", "authentication", user.empty() ? "0" : "1");
    home.setUser("ServerSet", "authName", user);
    home.setUser("ServerSet", "authPassword", password);
    home.setData("IPLIST", "IP_NEW", "127.0.0.1");
    home.setData("IPLIST", "PORT_NEW", std::to_string(httpPort));
    if (std::string(proxyType) != "0")
        home.setData("Reg", "HttpPath",
                     "http://127.0.0.1:" + std::to_string(closedPort()) + "/mjservlet/mjsrv");
}

}  // namespace quillor::testing
