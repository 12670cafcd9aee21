#pragma once

#include <QColor>
#include <functional>
#include <string>

#include "game/records.h"
#include "shell/platform.h"
#include "shell/session.h"

class QTextEdit;

namespace quillor {

inline const QColor kNoticeColour(255, 0, 0);
inline const QColor kSystemColour(0, 0, 255);
inline const QColor kChatColour(0, 0, 0);
constexpr int kChatPointSize = 8;

// Appends `text` and a line break at the end of a chat view, as plain text in the given size and
// colour; earlier lines keep theirs.
void appendChatLine(QTextEdit* view, const std::string& text, int size, const QColor& colour);

// The answer line to a where-is query.
std::string userInfoLine(const UserInfo& user, bool inLobby);

// Turns one typed line into at most one request, or one red notice. The repeat limit is shared by
// the lobby and the table.
class ChatSender {
  public:
    using Send = std::function<void(int mode)>;
    using Notice = std::function<void(const std::string& text)>;

    ChatSender(Session& session, const GameRecords& game, Platform& platform, Send send,
               Notice notice)
        : session_(session),
          game_(game),
          platform_(platform),
          send_(std::move(send)),
          notice_(std::move(notice)) {}

    void sendChat(const std::string& input);

  private:
    Session& session_;
    const GameRecords& game_;
    Platform& platform_;
    Send send_;
    Notice notice_;
    double lastChatTime_ = 0;
};

}  // namespace quillor
