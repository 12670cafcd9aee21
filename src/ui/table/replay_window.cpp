#include "ui/table/replay_window.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <fstream>
#include <sstream>

#include "game/table.h"
#include "protocol/send.h"
#include "protocol/transport.h"
#include "replay/replay_player.h"
#include "shell/platform.h"
#include "ui/table/frm_playing.h"

namespace quillor {
namespace {

constexpr int kPaceMs = 800;
const QColor kInfoColour(0, 0, 160);

}  // namespace

// The table window in replay mode: no buttons to act with, no lobby to return to, and no
// countdown that would leave the table.
class ReplayWindow::Table : public FrmPlaying {
  public:
    Table(Client& client, QWidget* parent) : FrmPlaying(client, TableWindowHooks{}, parent) {
        if (auto* input = findChild<QLineEdit*>("txtInput")) input->hide();
        if (auto* send = findChild<QPushButton*>("cmdSend")) send->hide();
        // Tab reaches the chat (the log's title and date) but a click leaves the keys where they
        // are; a read-only view passes the replay's keys on.
        if (auto* chat = findChild<QTextEdit*>("txtContext")) chat->setFocusPolicy(Qt::TabFocus);
    }
    void showTableWindow() override {
        FrmPlaying::showTableWindow();
        selectTimer()->stop();
    }
    void hideTableWindow() override {}
    void showActionButton(int, int, int, int) override {}
    // A hand replayed up to a step says nothing on the way; the step itself is announced.
    bool announcing() const override { return !quiet && FrmPlaying::announcing(); }

    bool quiet = false;

  protected:
    // The keys belong to the replay's controls.
    void keyReleaseEvent(QKeyEvent* event) override { event->ignore(); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) return false;
        return FrmPlaying::eventFilter(watched, event);
    }
};

// The game connection of a replay: nothing is sent anywhere.
class ReplayWindow::Line : public Transport {
  public:
    State state() const override { return State::Connected; }
    void open(const std::string&, uint16_t) override {}
    void close() override {}
    void write(std::span<const uint8_t>) override {}
    bool sendPending() const override { return false; }
    void connectServer() override {}
};

class ReplayWindow::Lobby : public ReservationLobby {
  public:
    int16_t intSelectlevel() const override { return 0; }
    void enableTableList() override {}
    void setBookFail(bool) override {}
};

// The program's platform, silent while a hand is replayed up to a step, and never ending the
// program for the replay.
class ReplayWindow::Sound : public Platform {
  public:
    explicit Sound(Platform& real) : real_(real) {}
    MsgAnswer messageBox(MsgIcon icon, const std::string& title, const std::string& text,
                         MsgButtons buttons) override {
        return real_.messageBox(icon, title, text, buttons);
    }
    void endProgram() override {}
    void openPage(const std::string& url) override { real_.openPage(url); }
    void playVoiceFile(const std::string& path) override {
        if (!quiet) real_.playVoiceFile(path);
    }
    void playMusicFile(const std::string&) override {}
    void stopMusic() override {}
    void speak(const std::string& text) override {
        if (!quiet) real_.speak(text);
    }
    void letEventsRun() override { real_.letEventsRun(); }
    double secondsSinceMidnight() override { return real_.secondsSinceMidnight(); }
    double monotonicSeconds() override { return real_.monotonicSeconds(); }

    bool quiet = false;

  private:
    Platform& real_;
};

ReplayWindow* ReplayWindow::open(const Client& live, Platform& platform,
                                 const std::filesystem::path& file, QWidget* parent) {
    replay::ReplayLog log;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        log.error = "ファイルを読めません";
    } else if (size > replay::kMaxLogBytes) {
        log.error = "ファイルが大きすぎます";
    } else {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (in.bad() || !in.is_open())
            log.error = "ファイルを読めません";
        else
            log = replay::readLog(bytes.str());
    }
    const std::string name = file.filename().string();
    if (log.hands.empty()) {
        platform.messageBox(MsgIcon::Error, "牌譜",
                            "牌譜を開けません。\r\n" + name + "\r\n" + log.error, MsgButtons::Ok);
        return nullptr;
    }
    if (!log.error.empty())
        platform.messageBox(MsgIcon::Warning, "牌譜",
                            "この牌譜は途中までしか再生できません。\r\n" + log.error,
                            MsgButtons::Ok);
    auto* window =
        new ReplayWindow(live, platform, std::move(log), QString::fromStdString(name), parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

ReplayWindow::ReplayWindow(const Client& live, Platform& platform, replay::ReplayLog log,
                           const QString& fileName, QWidget* parent)
    : QMainWindow(parent) {
    setObjectName("frmReplay");
    client_.programDir = live.programDir;
    client_.session = live.session;
    client_.session.currentUser = {};
    client_.session.proxySettings = {};
    client_.session.tunnelQueue.clear();
    client_.session.tableLoaded = false;
    client_.game.tableState = 4;
    client_.game.tableOptions[3] = 1;  // no background music

    sound_ = std::make_unique<Sound>(platform);
    line_ = std::make_unique<Line>();
    lobby_ = std::make_unique<Lobby>();
    sender_ =
        std::make_unique<MessageSender>(client_.session, client_.game, *line_, *sound_, *lobby_);
    table_ = new Table(client_, this);
    game_ = std::make_unique<GameTable>(client_, *table_, *sound_, *sender_, *line_);
    table_->setTable(game_.get());
    setCentralWidget(table_);

    const std::string title = log.title[0];
    const std::string started = log.title[1];
    const std::string error = log.error;
    player_ = std::make_unique<replay::ReplayPlayer>(client_, *game_, std::move(log));
    player_->quiet = [this](bool quiet) {
        sound_->quiet = quiet;
        table_->quiet = quiet;
        table_->setUpdatesEnabled(!quiet);
    };
    setWindowTitle("牌譜 - " + fileName);
    buildControls();

    pace_ = new QTimer(this);
    pace_->setInterval(kPaceMs);
    connect(pace_, &QTimer::timeout, this, [this] {
        if (!player_->next()) togglePlay();
        shown();
    });

    player_->first();
    for (const std::string& line : {title, started, error})
        if (!line.empty()) table_->appendTableChat(line, kInfoColour);
    shown();
}

ReplayWindow::~ReplayWindow() {
    // The table draws through the window's items: it goes first.
    player_.reset();
    if (table_) table_->setTable(nullptr);
}

FrmPlaying& ReplayWindow::table() {
    return *table_;
}

GameTable& ReplayWindow::game() {
    return *game_;
}

replay::ReplayPlayer& ReplayWindow::player() {
    return *player_;
}

bool ReplayWindow::playing() const {
    return pace_->isActive();
}

void ReplayWindow::buildControls() {
    QStyle* look = style();
    const auto action = [this](const QIcon& icon, const char* text, QList<QKeySequence> keys,
                               void (ReplayWindow::*run)()) {
        auto* a = new QAction(icon, QString::fromUtf8(text), this);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, run);
        addAction(a);
        return a;
    };
    QAction* firstA = action(look->standardIcon(QStyle::SP_MediaSkipBackward), "最初 (Home)",
                             {QKeySequence(Qt::Key_Home)}, &ReplayWindow::first);
    QAction* handBack = action(
        look->standardIcon(QStyle::SP_MediaSeekBackward), "前の局 (↑ / PgUp)",
        {QKeySequence(Qt::Key_Up), QKeySequence(Qt::Key_PageUp)}, &ReplayWindow::previousHand);
    QAction* back = action(look->standardIcon(QStyle::SP_ArrowLeft), "前へ (←)",
                           {QKeySequence(Qt::Key_Left)}, &ReplayWindow::stepBack);
    playAction_ = action(look->standardIcon(QStyle::SP_MediaPlay), "再生 / 停止 (Space)",
                         {QKeySequence(Qt::Key_Space)}, &ReplayWindow::togglePlay);
    QAction* forward = action(look->standardIcon(QStyle::SP_ArrowRight), "次へ (→)",
                              {QKeySequence(Qt::Key_Right)}, &ReplayWindow::stepForward);
    QAction* handForward = action(
        look->standardIcon(QStyle::SP_MediaSeekForward), "次の局 (↓ / PgDn)",
        {QKeySequence(Qt::Key_Down), QKeySequence(Qt::Key_PageDown)}, &ReplayWindow::nextHand);
    QAction* lastA = action(look->standardIcon(QStyle::SP_MediaSkipForward), "最後 (End)",
                            {QKeySequence(Qt::Key_End)}, &ReplayWindow::last);

    QToolBar* bar = addToolBar("再生");
    bar->setObjectName("replayControls");
    bar->setMovable(false);
    bar->setFocusPolicy(Qt::NoFocus);
    // Tab reaches the buttons (a click leaves the keyboard where it is); the keys stay the
    // window's, whichever of them has it.
    for (QAction* a : {firstA, handBack, back, playAction_, forward, handForward, lastA}) {
        bar->addAction(a);
        bar->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);
    }
    bar->addSeparator();
    handList_ = new QComboBox(bar);
    handList_->setObjectName("handList");
    handList_->setAccessibleName("局の一覧");
    handList_->setFocusPolicy(Qt::TabFocus);
    for (const replay::ReplayHand& hand : player_->log().hands)
        handList_->addItem(QString::fromStdString(hand.label));
    if (player_->log().end) handList_->addItem("最終結果");
    connect(handList_, &QComboBox::activated, this, [this](int index) { goTo(index, 0); });
    bar->addWidget(handList_);
    stepLabel_ = new QLabel(bar);
    stepLabel_->setObjectName("stepLabel");
    stepLabel_->setMinimumWidth(90);
    stepLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(stepLabel_);

    QMenu* file = menuBar()->addMenu("牌譜(&F)");
    file->addAction("閉じる(&C)", QKeySequence(Qt::CTRL | Qt::Key_W), this, &QWidget::close);
    QMenu* view = menuBar()->addMenu("視点(&V)");
    auto* seats = new QActionGroup(this);
    const auto& names = player_->log().names;
    for (int s = 0; s < 4; ++s) {
        QAction* a = view->addAction(QString("&%1 %2").arg(s + 1).arg(
            QString::fromStdString(names[static_cast<std::size_t>(s)])));
        a->setShortcut(QKeySequence(Qt::Key_1 + s));
        a->setShortcutContext(Qt::WindowShortcut);
        a->setCheckable(true);
        a->setChecked(s == 0);
        seats->addAction(a);
        connect(a, &QAction::triggered, this, [this, s] { setViewSeat(s); });
        seatActions_[static_cast<std::size_t>(s)] = a;
    }
}

// After every move: the hand list, the step, the red fives.
void ReplayWindow::shown() {
    const replay::ReplayPlayer::Position at = player_->position();
    handList_->setCurrentIndex(at.hand);
    if (player_->atStandings())
        stepLabel_->setText("");
    else
        stepLabel_->setText(QString("%1 / %2").arg(at.step + 1).arg(player_->steps(at.hand)));
    // A label's own name would hide its text from a screen reader.
    stepLabel_->setAccessibleName(("手順 " + stepLabel_->text()).trimmed());
    table_->markRedFives(player_->redFives());
    playAction_->setIcon(
        style()->standardIcon(playing() ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
}

void ReplayWindow::stepForward() {
    player_->next();
    shown();
}

void ReplayWindow::stepBack() {
    player_->previous();
    shown();
}

void ReplayWindow::nextHand() {
    player_->nextHand();
    shown();
}

void ReplayWindow::previousHand() {
    player_->previousHand();
    shown();
}

void ReplayWindow::first() {
    player_->first();
    shown();
}

void ReplayWindow::last() {
    player_->last();
    shown();
}

void ReplayWindow::goTo(int hand, int step) {
    player_->goTo({hand, step});
    shown();
}

void ReplayWindow::togglePlay() {
    if (pace_->isActive())
        pace_->stop();
    else
        pace_->start();
    shown();
}

void ReplayWindow::setViewSeat(int seat) {
    player_->setViewSeat(seat);
    seatActions_[static_cast<std::size_t>(seat)]->setChecked(true);
    shown();
}

}  // namespace quillor
