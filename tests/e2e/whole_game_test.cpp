// The real client, started as a person starts it, on an X server of the test's own: it logs in to
// a real quillor-server, reserves a table and plays a whole game against the server's bots
// through real mouse and key events, until the final standings and the return to the lobby. The
// driver reads the screen to find what to click, and checks what the screen shows against what
// the server says happened (its game log): the hand dealt, every own discard in the river, and the
// han and fu of every win.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QIcon>
#include <QPainter>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <deque>

#include "e2e/game_log.h"
#include "e2e/screen_reader.h"
#include "e2e/x_display.h"
#include "game/result_text.h"
#include "replay/log_reader.h"
#include "shell/client.h"
#include "ui/image_button.h"
#include "ui/pictures.h"
#include "ui/table/frm_playing.h"
#include "ui/table/table_item.h"
#include "ui/table/table_layout.h"
#include "ui/table/table_places.h"
#include "ui/ui_fixture.h"

namespace quillor::testing {
namespace {

using nlohmann::json;

constexpr const char* kConfig = R"({"servers": [{"name": "Test room", "levels": [
    {"name": "beginner", "rate": 0, "start": 1, "end": 10}]}]})";
// Below this mean difference per channel a place shows the picture compared with it.
constexpr double kSame = 14.0;

QString programFile(const char* relative) {
    return QString::fromStdString((programDir() / relative).string());
}

// Lets the test's own Qt events run for a while (the screen grabs need them).
void pause(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
}

// Waits for `found` to give a value (an optional, a bool) and gives it; empty when time is up.
template <typename Found>
auto waitForValue(Found found, int milliseconds) -> decltype(found()) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (auto result = found()) return result;
        if (timer.elapsed() > milliseconds) return {};
        pause(200);
    }
}

QImage imageButtonPicture(const char* file) {
    ImageButton button("probe");
    button.setPicture(programFile(file), "");
    button.adjustSize();
    return button.grab().toImage();
}

QImage tableIconPicture() {
    QImage out(48, 48, QImage::Format_RGB32);
    out.fill(QApplication::palette().color(QPalette::Base));
    QPainter painter(&out);
    QIcon(loadPicture(programFile("image/newImg/robby/A00.gif"))).paint(&painter, out.rect());
    return out;
}

// Plays the game as a person at the screen would, and checks the screen on the way. A table
// window of the client's own code, never shown, draws what a text should look like.
class GameDriver {
  public:
    explicit GameDriver(const QString& display) : display_(display) {
        refClient_.programDir = programDir();
        reference_ = std::make_unique<FrmPlaying>(refClient_, TableWindowHooks{});
        images_ = reference_->images();
        drawButtonPlaces();
    }

    void play();

  private:
    struct OwnDiscard {
        int index = 0;
        int tile = 0;
        qint64 at = 0;
    };

    static constexpr int kNone = -2;
    static constexpr int kNextGame = -1;  // the next-hand button beside the buttons
    struct Button {
        int picture = kNone;  // index into the action pictures, or kNextGame
        QPoint centre;
    };

    bool startClient(uint16_t gamePort, uint16_t httpPort);
    bool logIn();
    bool reserve();
    void follow(const json& line);
    bool step();
    void checkRiver();
    void drawButtonPlaces();
    std::vector<Button> readButtons() const;
    bool clickButton(const std::vector<Button>& shown, int picture);
    void discardIfOurTurn();
    void checkResult();
    void shoot(const char* name) const;
    void shootScreen(const char* name) const;
    QImage resultLabel(const std::string& kind, const std::string& value, QRect* pixels);

    QString display_;
    XInput x_;
    Client refClient_;
    std::unique_ptr<FrmPlaying> reference_;
    PaiImages images_;
    struct ButtonPlace {
        QPoint scene;                               // twips
        std::vector<std::pair<int, QImage>> drawn;  // picture index, its drawing there
    };
    std::vector<ButtonPlace> buttonPlaces_;
    TileReader reader_;
    std::unique_ptr<TestHome> home_;
    TempDir runtime_;
    QProcess client_;
    QImage screen_;
    QRect tableWindow_;
    PlayingArea area_;
    QElapsedTimer clock_;

    // What the server says.
    int ownSeat_ = -1;
    std::vector<int> dealt_;
    std::optional<int> drawn_;
    int ownMelds_ = 0;  // calls made this hand (the driver passes, but the client may not)
    std::deque<OwnDiscard> toCheck_;
    std::optional<json> result_;
    bool ended_ = false;

    // What the driver did and saw.
    bool handChecked_ = false;
    qint64 clickedAt_ = -10000;
    int ownCalls_ = 0;
    int ownTurns_ = 0;
    qint64 discardAskedAt_ = -1;
    qint64 slowestDiscard_ = 0;
    int handDiscardsChecked_ = 0;
    int hands_ = 0, handsChecked_ = 0, discardsChecked_ = 0, winsChecked_ = 0;
    bool playShot_ = false, resultShot_ = false;
};

bool GameDriver::startClient(uint16_t gamePort, uint16_t httpPort) {
    home_ = std::make_unique<TestHome>(gamePort, httpPort);
    QProcessEnvironment env = utf8Environment();
    env.insert("DISPLAY", display_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.remove("QUILLOR_HOME");
    // A session of its own: the client runs once per user session (a lock in the runtime folder),
    // and another client may be running on this machine.
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime_.path().string()));
    client_.setProcessEnvironment(env);
    client_.setProcessChannelMode(QProcess::MergedChannels);
    // The client goes with the test, even when the test is killed.
    client_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    client_.start(programFile("quillor"), {"--home", QString::fromStdString(home_->path())});
    return client_.waitForStarted(10000);
}

bool GameDriver::logIn() {
    const auto window = waitForValue([&] { return x_.findWindow("サーバに接続"); }, 20000);
    if (!window) return false;
    // The login id box has the keyboard when the window opens; the password box follows it.
    pause(500);
    x_.moveTo(window->center());
    x_.type("e2e-player");
    x_.key("Tab");
    x_.type("pw-e2e-player");
    const QImage start = imageButtonPicture("image/newImg/login/b_start.gif");
    const auto at =
        waitForValue([&] { return findImage(grabScreen(), start, *window, kSame); }, 5000);
    if (!at) return false;
    x_.click(*at + QPoint(start.width() / 2, start.height() / 2));
    return true;
}

bool GameDriver::reserve() {
    const auto lobby = waitForValue([&] { return x_.findWindow("^Test room"); }, 20000);
    if (!lobby) return false;
    const QImage icon = tableIconPicture();
    const auto at =
        waitForValue([&] { return findImage(grabScreen(), icon, *lobby, kSame); }, 10000);
    if (!at) return false;
    x_.click(*at + QPoint(24, 24));  // table 001: the first in the list
    pause(300);
    x_.key("ctrl+l");  // the lobby's key for reserving the selected table
    const auto table = waitForValue([&] { return x_.findWindow(":Test room"); }, 30000);
    if (!table) return false;
    tableWindow_ = *table;
    using namespace layout;
    area_ = PlayingArea(table->topLeft() + QPoint((windowW - pictureW) / 2 / 15, panelStripH / 15));
    return true;
}

void GameDriver::follow(const json& line) {
    const std::string event = line.value("event", "");
    if (event == "deal") {
        for (const json& seat : line["seats"])
            if (!seat.value("bot", true)) {
                ownSeat_ = seat["seat"].get<int>();
                dealt_ = seat["tiles"].get<std::vector<int>>();
            }
        drawn_.reset();
        ownMelds_ = 0;
        handDiscardsChecked_ = 0;
        toCheck_.clear();
        result_.reset();
        handChecked_ = false;
        ++hands_;
        return;
    }
    if (line.value("seat", -2) != ownSeat_ && event != "result" && event != "end") return;
    if (event == "draw") {
        drawn_ = line["tile"].get<int>();
    } else if (event == "discard") {
        if (discardAskedAt_ >= 0)
            slowestDiscard_ = std::max(slowestDiscard_, clock_.elapsed() - discardAskedAt_);
        discardAskedAt_ = -1;
        drawn_.reset();
        toCheck_.push_back({line["index"].get<int>(), line["tile"].get<int>(), clock_.elapsed()});
    } else if (event == "call") {
        ++ownMelds_;
        ++ownCalls_;
    } else if (event == "result") {
        drawn_.reset();
        result_ = line;
    } else if (event == "end") {
        ended_ = true;
    }
}

// Every button picture at every place a button can stand, drawn once: the buttons stack in one
// column under the action place, OK stands left of it, the next-hand button beside them.
void GameDriver::drawButtonPlaces() {
    using namespace layout;
    std::vector<QPoint> places{{actionAt.x - 360, actionAt.y}};
    for (int n = 1; n <= 6; ++n)
        places.push_back({actionAt.x, actionAt.y + n * 300});
    places.push_back({nextGameAt.x, nextGameAt.y});
    std::vector<std::pair<int, QPixmap>> pictures{{kNextGame, images_.picture("image/b_next.gif")}};
    for (int k = 0; k < static_cast<int>(images_.imgActions.size()); ++k)
        if (!images_.imgActions[k].isNull()) pictures.emplace_back(k, images_.imgActions[k]);
    for (const QPoint& place : places) {
        ButtonPlace& at = buttonPlaces_.emplace_back();
        at.scene = place;
        for (const auto& [picture, pixmap] : pictures)
            at.drawn.emplace_back(picture, renderPicture(pixmap, place.x(), place.y()));
    }
}

// The buttons of the playing area as the screen shows them: at each place, the picture that
// matches best, when it matches well (the buttons share their frame and differ only in their
// words, so each is told from the others, not only from the table).
std::vector<GameDriver::Button> GameDriver::readButtons() const {
    std::vector<Button> shown;
    for (const ButtonPlace& place : buttonPlaces_) {
        const QPoint corner = area_.toScreen(QRectF(place.scene, QSizeF(1, 1))).topLeft();
        Button best;
        double bestDiff = kSame;
        for (const auto& [picture, drawn] : place.drawn) {
            const double diff = meanDiff(screen_, corner, drawn, 1);
            if (diff < bestDiff) {
                bestDiff = diff;
                best = {picture, corner + QPoint(drawn.width() / 2, drawn.height() / 2)};
            }
        }
        if (best.picture != kNone) shown.push_back(best);
    }
    return shown;
}

bool GameDriver::clickButton(const std::vector<Button>& shown, int picture) {
    for (const Button& button : shown) {
        if (button.picture != picture) continue;
        x_.click(button.centre);
        x_.moveTo(tableWindow_.topLeft() + QPoint(2, 2));  // away from the tiles it would raise
        clickedAt_ = clock_.elapsed();
        return true;
    }
    return false;
}

void GameDriver::checkRiver() {
    while (!toCheck_.empty()) {
        const OwnDiscard& d = toCheck_.front();
        const layout::RiverPlace place = layout::riverPlace(0, d.index, -1);
        const TileReading seen = reader_.read(screen_, area_, images_.imgTopPais, place.x, place.y);
        if (seen.tile == d.tile && seen.diff < kSame) {
            ++discardsChecked_;
            ++handDiscardsChecked_;
        } else if (clock_.elapsed() - d.at < 5000) {
            return;  // not drawn yet
        } else {
            ADD_FAILURE() << "own discard " << d.index << ": the server has tile " << d.tile
                          << ", the river shows " << seen.tile << " (diff " << seen.diff
                          << ", next best " << seen.next << ")";
        }
        toCheck_.pop_front();
    }
}

void GameDriver::discardIfOurTurn() {
    if (!drawn_ || clock_.elapsed() - clickedAt_ < 1500) return;
    const int handCount = 13 - 3 * ownMelds_;
    const layout::Point slot = layout::handPlace(0, 13, handCount, false);
    const TileReading seen = reader_.read(screen_, area_, images_.imgStandPais, slot.x, slot.y);
    if (seen.tile != *drawn_ || seen.diff > kSame) return;  // the drawn tile is not on screen yet
    if (!handChecked_ && dealt_.size() == 13 && ownMelds_ == 0) {
        // The first own turn of a hand: the thirteen tiles on screen are the ones dealt.
        std::vector<int> shown;
        for (int k = 0; k < 13; ++k) {
            const layout::Point at = layout::handPlace(0, k, 13, false);
            shown.push_back(reader_.read(screen_, area_, images_.imgStandPais, at.x, at.y).tile);
        }
        std::vector<int> dealt = dealt_;
        std::sort(dealt.begin(), dealt.end());
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the hand is shown sorted";
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, dealt) << "hand " << hands_ << " on screen against the deal";
        handChecked_ = true;
        ++handsChecked_;
    }
    if (!playShot_ && handDiscardsChecked_ >= 6) {
        shoot("table-play.png");
        playShot_ = true;
    }
    // The driver's choice: every other turn the Enter key sends the drawn tile (the cursor stands
    // under it), else a click sends the first tile of the hand.
    if (ownTurns_++ % 2 == 0) {
        x_.moveTo(tableWindow_.topLeft() + QPoint(2, 2));  // the keyboard follows the pointer
        x_.key("Return");
    } else {
        const layout::Point first = layout::handPlace(0, 0, handCount, false);
        x_.click(
            area_.toScreen(QPointF(first.x + layout::tileW / 2.0, first.y + layout::tileH / 2.0)));
    }
    discardAskedAt_ = clock_.elapsed();
    x_.moveTo(tableWindow_.topLeft() + QPoint(2, 2));
    clickedAt_ = clock_.elapsed();
}

QImage GameDriver::resultLabel(const std::string& kind, const std::string& value, QRect* pixels) {
    reference_->frame("frmHuInfo")->show();
    reference_->label("lblHKind")->setText(QString::fromStdString(kind));
    reference_->label("lblHScore")->setText(QString::fromStdString(value));
    reference_->label("lblHKind")->show();
    reference_->label("lblHScore")->show();
    QRectF rect = reference_->label("lblHKind")->sceneBoundingRect();
    rect.setWidth(3000);  // room for the longest line
    *pixels = area_.toScreen(rect).translated(-area_.origin());
    return renderScene(*reference_->picture1()->scene(), *pixels);
}

// The value line of a win as the server's han and fu make it, and two lines one step off.
struct ValueLines {
    std::string want, otherFu, otherHan;
    std::string handValue;  // the line under it
};

ValueLines valueLines(const json& result) {
    GameRecords g;
    g.yakuList = result["yaku"].get<std::vector<int16_t>>();
    const int label = result.value("label", 255);
    if (g.yakuList.empty() || g.yakuList.back() != label)
        g.yakuList.push_back(static_cast<int16_t>(label));
    g.yakuCount = static_cast<int16_t>(g.yakuList.size());
    g.resultHan = result["han"].get<int16_t>();
    g.resultFu = result["fu"].get<int16_t>();
    int value = 0;
    for (const json& c : result["changes"])
        value = std::max(value, std::abs(c.get<int>()));
    ValueLines lines;
    lines.want = hanFuLine(g);
    lines.handValue = std::to_string(value);
    g.yakuList.back() = 255;
    g.resultFu = static_cast<int16_t>(g.resultFu + 10);
    lines.otherFu = hanFuLine(g);
    g.resultFu = static_cast<int16_t>(g.resultFu - 10);
    g.resultHan = static_cast<int16_t>(g.resultHan % 9 + 1);
    lines.otherHan = hanFuLine(g);
    return lines;
}

void GameDriver::checkResult() {
    const json r = *result_;
    result_.reset();
    if (r["kind"].get<int>() > 1) return;  // not a win: no value line
    const ValueLines lines = valueLines(r);
    QRect pixels;
    const QImage want = resultLabel(lines.want, lines.handValue, &pixels);
    const QImage otherFu = resultLabel(lines.otherFu, lines.handValue, &pixels);
    const QImage otherHan = resultLabel(lines.otherHan, lines.handValue, &pixels);
    const QPoint at = area_.origin() + pixels.topLeft();
    const QColor ink = reference_->label("lblHKind")->brush().color();
    const InkMask wantInk = inkOf(want, {}, want.size(), ink);
    const InkMask fuInk = inkOf(otherFu, {}, want.size(), ink);
    const InkMask hanInk = inkOf(otherHan, {}, want.size(), ink);
    // Only where one of the three texts has ink: whatever else of that colour the window lets
    // through from the table says nothing about the text.
    InkMask where(wantInk.size());
    for (std::size_t i = 0; i < where.size(); ++i)
        where[i] = wantInk[i] || fuInk[i] || hanInk[i];
    InkMask seen;
    const auto mismatch = [&](const InkMask& drawn) { return inkMismatch(seen, drawn, where); };
    QElapsedTimer timer;
    timer.start();
    for (;;) {  // the result window comes a moment after the server's line
        seen = inkOf(screen_, at, want.size(), ink);
        if (mismatch(wantInk) < 0.1 || timer.elapsed() > 15000) break;
        pause(250);
        screen_ = grabScreen();
    }
    std::printf("%lld ms: hand %d: %s (mismatch %.2f; with other fu %.2f, other han %.2f)\n",
                static_cast<long long>(clock_.elapsed()), hands_, lines.want.c_str(),
                mismatch(wantInk), mismatch(fuInk), mismatch(hanInk));
    if (mismatch(wantInk) >= 0.1) {
        shootScreen("failed-value-line.png");
    }
    EXPECT_LT(mismatch(wantInk), 0.1) << "the result window shows \"" << lines.want << "\"";
    EXPECT_LT(mismatch(wantInk), mismatch(fuInk)) << lines.otherFu;
    EXPECT_LT(mismatch(wantInk), mismatch(hanInk)) << lines.otherHan;
    ++winsChecked_;
    if (!resultShot_) shoot("table-result.png");
    resultShot_ = true;
}

// Pictures for the documentation, and of the whole screen when a step fails, when a folder is
// named.
void GameDriver::shoot(const char* name) const {
    const QByteArray dir = qgetenv("QUILLOR_SCREENSHOT_DIR");
    if (!dir.isEmpty()) screen_.copy(tableWindow_).save(QString(dir) + "/" + name);
}

void GameDriver::shootScreen(const char* name) const {
    const QByteArray dir = qgetenv("QUILLOR_SCREENSHOT_DIR");
    if (!dir.isEmpty()) grabScreen().save(QString(dir) + "/" + name);
}

// One look at the screen and at most one action; false when the game is over.
bool GameDriver::step() {
    screen_ = grabScreen();
    checkRiver();
    if (result_) checkResult();
    if (ended_) return false;
    if (clock_.elapsed() - clickedAt_ < 800) return true;
    const std::vector<Button> buttons = readButtons();
    if (clickButton(buttons, 7) || clickButton(buttons, 4)) return true;  // ron, tsumo
    if (clickButton(buttons, 6)) return true;                             // pass on every call
    if (clickButton(buttons, kNextGame) || clickButton(buttons, 14)) return true;  // next hand
    discardIfOurTurn();
    return true;
}

void GameDriver::play() {
    clock_.start();
    TempDir logDir;
    const std::string logFile = (logDir.path() / "games.jsonl").string();
    ServerProcess server(kConfig, {"--bots-after", "1", "--seed", "11", "--game-log",
                                   QString::fromStdString(logFile)});
    ASSERT_NE(server.gamePort, 0) << "quillor-server did not start";
    ASSERT_TRUE(startClient(server.gamePort, server.httpPort));
    const bool loggedIn = logIn();
    if (!loggedIn) shootScreen("failed-login.png");
    ASSERT_TRUE(loggedIn) << "the login window and its start button; client output:\n"
                          << client_.readAll().toStdString();
    const bool reserved = reserve();
    if (!reserved) shootScreen("failed-reserve.png");
    ASSERT_TRUE(reserved) << "the lobby's table and the table window";

    GameLogReader log(logFile);
    while (clock_.elapsed() < 900000 && client_.state() == QProcess::Running) {
        for (const json& line : log.poll())
            follow(line);
        if (!step()) break;
        pause(150);
    }
    ASSERT_TRUE(ended_) << "the game ended; client output:\n" << client_.readAll().toStdString();
    // The final standings: the OK button takes the player back to the lobby.
    const bool standings = waitForValue(
        [&] {
            screen_ = grabScreen();
            const auto buttons = readButtons();
            return std::any_of(buttons.begin(), buttons.end(),
                               [](const Button& b) { return b.picture == 10; });
        },
        30000);
    ASSERT_TRUE(standings) << "the OK button of the final standings";
    shoot("table-standings.png");
    clickButton(readButtons(), 10);
    EXPECT_TRUE(waitForValue([&] { return !x_.findWindow(":Test room").has_value(); }, 10000))
        << "the table window closes";
    EXPECT_TRUE(waitForValue([&] { return x_.findWindow("^Test room").has_value(); }, 10000))
        << "the lobby comes back";

    // The program kept the game in its logs folder, whole, as the replay window reads it.
    std::vector<std::filesystem::path> kept;
    if (std::filesystem::is_directory(home_->path() / "logs"))
        for (const auto& entry : std::filesystem::directory_iterator(home_->path() / "logs"))
            if (entry.path().extension() == ".json") kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "one kept game in " << home_->path() / "logs";
    const replay::ReplayLog read = replay::readLog(readBytes(kept[0]));
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(static_cast<int>(read.hands.size()), hands_);
    EXPECT_TRUE(read.end.has_value()) << "it replays to the final standings";

    EXPECT_GE(hands_, 4);
    EXPECT_GT(handsChecked_, 0);
    EXPECT_GT(discardsChecked_, 0);
    EXPECT_GT(winsChecked_, 0) << "the wall order gives at least one win to check";
    // The client discards by itself after ten seconds; every discard came well before that.
    EXPECT_LT(slowestDiscard_, 8000) << "a key or click of the driver was not taken";
    EXPECT_EQ(ownCalls_, 0) << "the driver passes every call: it told the buttons apart";
    std::printf(
        "hands %d, hands checked %d, own discards checked %d, wins checked %d, slowest "
        "discard %lld ms\n",
        hands_, handsChecked_, discardsChecked_, winsChecked_,
        static_cast<long long>(slowestDiscard_));
    client_.terminate();
    if (!client_.waitForFinished(5000)) client_.kill();
}

TEST(WholeGameOnScreen, LogInReserveAndPlayAgainstBotsUntilTheStandingsAndBackToTheLobby) {
    XvfbServer xvfb;
    ASSERT_FALSE(xvfb.display().isEmpty()) << "Xvfb did not start";
    qputenv("DISPLAY", xvfb.display().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    // The application ends before its X server does.
    QApplication app(argc, argv);
    GameDriver(xvfb.display()).play();
}

}  // namespace
}  // namespace quillor::testing
