/*
 * Implements both the session and the game handler interfaces by recording: each callback appends
 * its own name to calls through note, and callbacks that carry values store the latest ones in
 * public fields. A test can then check both the order in which the decoder dispatched messages and
 * what they carried. When built with a client, note also copies that client's game records into
 * seenGame after every callback, so a test can see the game state as it stood when the last
 * handler ran.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/records.h"
#include "protocol/handlers.h"
#include "shell/client.h"

namespace quillor::testing {

// Records every handler the decoder calls, in order, with the values passed along. With a client
// given it also keeps a copy of the game records as each handler saw them.
class RecordingHandlers : public SessionHandlers, public GameHandlers {
  public:
    explicit RecordingHandlers(const Client* client = nullptr) : client_(client) {}

    std::vector<std::string> calls;
    // The three version and result fields start at -1, a value no uint8_t argument can take, so a
    // test can tell "never called" from a real 0.
    int programVersion = -1;
    int imageVersion = -1;
    // Shared by onLoginReply and onBookReply, so it holds whichever of the two replies came last.
    int result = -1;
    // Only the most recent record text is kept; earlier replies are overwritten.
    std::string recordText;
    std::optional<GameRecords> seenGame;

    void onWelcome(uint8_t program, uint8_t image) override {
        programVersion = program;
        imageVersion = image;
        note("onWelcome");
    }
    void onLoginReply(uint8_t r) override {
        result = r;
        note("onLoginReply");
    }
    void onServerQuit() override { note("onServerQuit"); }
    void onBookReply(uint8_t r) override {
        result = r;
        note("onBookReply");
    }
    void onUserInfoReply() override { note("onUserInfoReply"); }
    void onTableInfoReply() override { note("onTableInfoReply"); }
    void onRoomStateReply() override { note("onRoomStateReply"); }
    void onChatDelivery() override { note("onChatDelivery"); }
    void onRecordReply(const std::string& text) override {
        recordText = text;
        note("onRecordReply");
    }

    void onResetTable() override { note("onResetTable"); }
    void onDiscard() override { note("onDiscard"); }
    void onChi() override { note("onChi"); }
    void onPon() override { note("onPon"); }
    void onKan() override { note("onKan"); }
    void onRoundResult() override { note("onRoundResult"); }
    void onNextGameNotice() override { note("onNextGameNotice"); }
    void onWatchSettingNotice() override { note("onWatchSettingNotice"); }
    void onDraw() override { note("onDraw"); }
    void onGameStart() override { note("onGameStart"); }
    void onPointsNotice() override { note("onPointsNotice"); }
    void onTableSnapshot() override { note("onTableSnapshot"); }

  private:
    // Every recorded callback funnels through here, so the name is appended before the game copy
    // and both happen once per callback.
    void note(const char* name) {
        calls.emplace_back(name);
        // Without a client seenGame stays empty; with one it is overwritten each time, so it
        // reflects only the latest callback.
        if (client_) seenGame = client_->game;
    }

    const Client* client_;
};

}  // namespace quillor::testing
