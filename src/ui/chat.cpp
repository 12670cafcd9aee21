/*
 * Formats chat output and turns typed chat input into requests. appendChatLine writes coloured
 * text at the end of a view, and userInfoLine builds the answer to a where-is query.
 * ChatSender::sendChat cleans a line and applies a two-second repeat limit measured by the
 * platform clock. It then either sends the line as lobby or table chat or parses it as a slash
 * command. Requests carry their text and target in session_.currentUser, which sendChat fills
 * before calling send_ with the request mode.
 */
#include "ui/chat.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <cctype>

#include "protocol/build.h"
#include "ui/text_util.h"

namespace quillor {

namespace {

constexpr double kSecondsPerDay = 24 * 60 * 60;
constexpr double kRepeatLimit = 2;

std::string replaceLineBreaks(std::string text) {
    // Each CRLF becomes two spaces, so the text stays on one line with its length unchanged.
    for (std::size_t pos; (pos = text.find("\r\n")) != std::string::npos;)
        text.replace(pos, 2, "  ");
    return text;
}

std::string replaceTabs(std::string text) {
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

void appendChatLine(QTextEdit* view, const std::string& text, int size, const QColor& colour) {
    QTextCursor cursor(view->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(colour);
    format.setFontPointSize(size);
    // The format applies only to the inserted text. setTextCursor and ensureCursorVisible then
    // scroll the view to it.
    cursor.insertText(QString::fromStdString(text) + "\n", format);
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
}

std::string userInfoLine(const UserInfo& user, bool inLobby) {
    if (user.userId == "-1") return "このプレーヤーがオフラインになっています。";
    std::string name = user.nickname;
    // In the lobby, the name is trimmed and passed through padOrCut with width 16.
    if (inLobby) name = padOrCut(trim(name), 16);
    std::string location =
        user.seatedTable > 0 ? std::to_string(user.seatedTable) + " 卓" : "待合室にいます。";
    return name + ": レート" + std::to_string(user.points) + "  " + location;
}

void ChatSender::sendChat(const std::string& input) {
    // The target is cleared first, so a plain chat or a failed command never carries the previous
    // target.
    session_.currentUser.chatTarget.clear();
    std::string line = trim(replaceTabs(replaceLineBreaks(input)));
    if (line.empty()) return;

    const double now = platform_.secondsSinceMidnight();
    if (lastChatTime_ != 0) {
        double elapsed = now - lastChatTime_;
        // For example, a last send at 86399.5 and now at 0.7 give -86398.8, and adding a day makes
        // 1.2 seconds, which is still under the limit.
        if (elapsed < 0) elapsed += kSecondsPerDay;  // the clock passed midnight
        if (elapsed < kRepeatLimit) {
            notice_("2秒以内の連続送信はできません。");
            return;
        }
    }
    // The time is recorded before the ban check and the command parsing, so a refused or malformed
    // line also restarts the two seconds.
    lastChatTime_ = now == 0 ? 1e-9 : now;  // 0 means "nothing sent yet"

    if (!session_.blnInLobby && game_.tableState == 4 && game_.watcherChatBanned == 1) {
        notice_("このテーブルでは他人との話しが禁止されています。");
        return;
    }
    if (line[0] != '/') {
        session_.currentUser.chatText = line;
        send_(session_.blnInLobby ? kRoomChatRequest : kTableChatRequest);
        return;
    }

    auto wrongCommand = [&] { notice_("エラーコマンド"); };
    std::string command = line.substr(1);
    std::size_t space = command.find(' ');
    // After trimming, "/w" alone has no space and is an error. A command word must be followed by
    // a space and its argument.
    if (command.empty() || space == std::string::npos || space == 0) return wrongCommand();
    std::string word = upper(command.substr(0, space));
    std::string& target = session_.currentUser.chatTarget;
    target = command.substr(space + 1);

    if (word == "W" || word == "WHERE") {
        if (target.empty()) return wrongCommand();
        send_(kUserQueryRequest);
        return;
    }
    if (word == "T" || word == "TALK") {
        std::string switchWord = upper(target);
        // "/t on" and "/t off" in any case, and an empty target, are ignored without a notice.
        if (target.empty() || switchWord == "ON" || switchWord == "OFF") return;
        std::size_t nameEnd = target.find(' ');
        if (nameEnd == std::string::npos) return wrongCommand();
        // For example, "/t bob hi there" sends chatText "hi there" to target "bob".
        session_.currentUser.chatText = target.substr(nameEnd + 1);
        target = target.substr(0, nameEnd);
        send_(kPrivateChatRequest);
        return;
    }
    wrongCommand();
}

}  // namespace quillor
