/*
 * Implements Transport by recording: state() returns currentState, which open moves to Connecting
 * and close moves to Closed, while a test sets any other state directly. Each write is copied into
 * writes, each open is stored with its host and port, and calls to close and connectServer are
 * counted. sendPending returns the test-set flag pending.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "protocol/transport.h"

namespace quillor::testing {

// Records what the protocol code does to the connection; its state is set by the test.
class RecordingTransport : public Transport {
  public:
    State currentState = State::Closed;
    std::vector<std::vector<uint8_t>> writes;
    std::vector<std::pair<std::string, uint16_t>> opens;
    int closeCount = 0;
    int connectServerCount = 0;
    bool pending = false;

    State state() const override { return currentState; }
    void open(const std::string& host, uint16_t port) override {
        opens.emplace_back(host, port);
        currentState = State::Connecting;
    }
    void close() override {
        ++closeCount;
        currentState = State::Closed;
    }
    void write(std::span<const uint8_t> bytes) override {
        // The span only views the caller's bytes, so they are copied into an owned vector that
        // outlives the call.
        writes.emplace_back(bytes.begin(), bytes.end());
    }
    bool sendPending() const override { return pending; }
    void connectServer() override { ++connectServerCount; }
};

}  // namespace quillor::testing
