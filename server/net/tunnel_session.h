#pragma once

#include <boost/asio/ip/address.hpp>
#include <string>

#include "server/lobby/lobby.h"
#include "server/net/flood_gate.h"

namespace quillor::server {

// Frames queued for a user who reaches us through an HTTP proxy; each tunnelled request takes
// them all with its answer.
class TunnelSession : public ClientLink {
  public:
    TunnelSession(boost::asio::ip::address peer, Clock::time_point now)
        : peer_(std::move(peer)), lastRequest_(now) {}

    void send(const Frame& frame) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

    std::string takeWaiting();
    const boost::asio::ip::address& peer() const { return peer_; }
    Clock::time_point lastRequest() const { return lastRequest_; }
    void touch(Clock::time_point now) { lastRequest_ = now; }
    FloodGate& gate() { return gate_; }
    int32_t userId = 0;

  private:
    boost::asio::ip::address peer_;
    Clock::time_point lastRequest_;
    std::string waiting_;
    FloodGate gate_;
    bool open_ = true;
};

}  // namespace quillor::server
