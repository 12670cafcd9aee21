/*
 * Drives ChatSender with a fake clock and records each request and notice instead of sending it.
 * The cases cover plain lines, slash commands, the two-second repeat limit across midnight, table
 * chat and watchers barred from talking. The send callback reads the target and text from the
 * session at the moment of sending, so each record is mode, target and text. userInfoLine is
 * checked in its lobby and table forms.
 */
#include "ui/chat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/build.h"
#include "support/recording_platform.h"

namespace quillor {
namespace {

struct ChatRun {
    Session session;
    GameRecords game;
    testing::RecordingPlatform platform;
    std::vector<std::string> sent;  // "<mode>:<target>:<text>"
    std::vector<std::string> notices;
    // The callbacks capture this, so a ChatRun must stay where it was built. The members above are
    // declared first, so they exist before chat refers to them.
    ChatSender chat{session, game, platform,
                    [this](int mode) {
                        sent.push_back(std::to_string(mode) + ":" + session.currentUser.chatTarget +
                                       ":" + session.currentUser.chatText);
                    },
                    [this](const std::string& text) { notices.push_back(text); }};

    // Starting in the lobby sends plain lines as room chat.
    ChatRun() { session.blnInLobby = true; }
    // Each line two minutes apart, so the repeat limit never bites.
    void type(const std::string& line) {
        platform.clock += 120;
        chat.sendChat(line);
    }
};

TEST(SendChat, LinesAndCommands) {
    const std::string room = std::to_string(kRoomChatRequest);
    const std::string where = std::to_string(kUserQueryRequest);
    const std::string talk = std::to_string(kPrivateChatRequest);
    struct Case {
        std::string input;
        std::string sent;    // empty: nothing sent
        std::string notice;  // empty: no notice
    } cases[] = {
        {"hello", room + "::hello", ""},
        {"a\r\nb", room + "::a  b", ""},
        {" \t \t ", "", ""},
        {"/w abc", where + ":abc:", ""},
        {"/WHERE abc def", where + ":abc def:", ""},
        {"/t abc see you", talk + ":abc:see you", ""},
        {"/Talk abc see you", talk + ":abc:see you", ""},
        {"/T ON hello", talk + ":ON:hello", ""},
        {"/t off", "", ""},
        {"/T On", "", ""},
        {"/t abc", "", "エラーコマンド"},
        {"/x abc", "", "エラーコマンド"},
        {"/w", "", "エラーコマンド"},
        {"/", "", "エラーコマンド"},
        {"/ w abc", "", "エラーコマンド"},
    };
    // A fresh ChatRun per case keeps the clock and earlier sends from carrying over.
    for (const Case& c : cases) {
        ChatRun run;
        run.type(c.input);
        EXPECT_EQ(run.sent,
                  c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent})
            << c.input;
        EXPECT_EQ(run.notices, c.notice.empty() ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.notice})
            << c.input;
    }
}

TEST(SendChat, RepeatLimitAcrossMidnightAndWrongCommands) {
    ChatRun run;
    // The clock is seconds of the day and wraps at 86400.
    run.platform.clock = 86399.5;   // half a second before midnight
    run.chat.sendChat("/x wrong");  // a wrong command restarts the interval too
    // At 1.5 s after the wrong command this line is refused. At 2.0 s only 2.5 s have passed since
    // the wrong command and 1 s since the refused line, so a refused line does not restart the
    // interval.
    run.platform.clock = 1.0;       // 1.5 s later, past midnight
    run.chat.sendChat("too soon");
    run.platform.clock = 2.0;  // 2.5 s after the wrong command
    run.chat.sendChat("in time");
    EXPECT_EQ(run.notices,
              (std::vector<std::string>{"エラーコマンド", "2秒以内の連続送信はできません。"}));
    ASSERT_EQ(run.sent.size(), 1u);
    EXPECT_EQ(run.sent[0], std::to_string(kRoomChatRequest) + "::in time");
}

TEST(SendChat, TableLinesAndBannedWatchers) {
    ChatRun run;
    run.session.blnInLobby = false;
    run.type("hi table");
    EXPECT_EQ(run.sent, std::vector<std::string>{std::to_string(kTableChatRequest) + "::hi table"});

    // While watching with the ban set, both a plain line and a /w command are refused with the
    // same notice, and only the earlier table line was sent.
    run.game.tableState = 4;  // watching
    run.game.watcherChatBanned = 1;
    run.type("hello");
    run.type("/w abc");
    EXPECT_EQ(run.sent.size(), 1u);
    EXPECT_EQ(run.notices,
              std::vector<std::string>(2, "このテーブルでは他人との話しが禁止されています。"));
}

TEST(UserInfoLine, LobbyPadsTheNameAndTableShowsItAsReceived) {
    UserInfo user;
    user.userId = "7";
    user.nickname = "  taro          ";
    user.points = 1520;
    // In the lobby the name is trimmed and padded to 16 characters. At a table the received 16
    // characters are kept as they are. A userId of "-1" gives the offline line whatever the other
    // fields hold.
    EXPECT_EQ(userInfoLine(user, true), "taro            : レート1520  待合室にいます。");
    user.seatedTable = 12;
    EXPECT_EQ(userInfoLine(user, false), "  taro          : レート1520  12 卓");
    user.userId = "-1";
    EXPECT_EQ(userInfoLine(user, true), "このプレーヤーがオフラインになっています。");
}

}  // namespace
}  // namespace quillor
