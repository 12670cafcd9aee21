/*
 * Runs the lobby window: four level tabs choose a range of table numbers, shown as icons whose
 * picture follows each table's status in the session. Selecting a table sets the session's
 * selectedTable and enables the reserve, cancel, table-information and watch actions that fit its
 * state. Each action disables the actions and sends a request. The onBookReply and
 * onTableInfoReply handlers bring the buttons and icons up to date and switch the hall for a panel
 * with the table's four seats. A fifth action returns from that panel or leaves the lobby. Chat
 * lines are shown in a read-only box and sent from a single-line input. closeLobby logs out, waits
 * for the request to be sent and ends the program, and runs at most once.
 */
#include "ui/frm_home.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "game/model.h"
#include "protocol/build.h"
#include "protocol/send_wait.h"
#include "ui/banner_view.h"
#include "ui/chat.h"
#include "ui/dialogs.h"
#include "ui/frm_use.h"
#include "ui/image_button.h"
#include "ui/pictures.h"
#include "ui/replay_menu.h"
#include "ui/speech_menu.h"
#include "ui/text_util.h"

namespace quillor {

namespace {

// Folders for lobby and waiting-panel pictures, relative to the program directory.
constexpr const char* kRobby = "image/newImg/robby/";
constexpr const char* kWaiting = "image/newImg/waiting/";
// Tab index i uses kLevelNames[i] in picture file names and kLevelTexts[i] as its text, and maps
// to the server's level i+1.
constexpr const char* kLevelNames[4] = {"beginner", "middle", "upper", "s_upper"};
constexpr const char* kLevelTexts[4] = {"初級", "中級", "上級", "特上"};
// Reserve, cancel, table information, watch: picture names and fallback texts.
constexpr const char* kActionNames[4] = {"reserv", "cancel", "table_info", "watch"};
// The fifth text belongs to the leave button, whose picture is chosen separately from
// kActionNames.
constexpr const char* kActionTexts[5] = {"予約", "予約取消", "卓情報", "観戦", "終了"};

// Character numbers the lobby cannot show become a stand-in picture.
void mendCharacters(const Session& s, OneBased<UserInfo>& list, int count) {
    // The list is one-based, and the loop stops at count or the list's size, whichever comes
    // first.
    for (int i = 1; i <= count && i <= static_cast<int>(list.size()); ++i)
        list[i].head = normaliseHead(list[i].head, s.characterCount, s.rejectHead);
}

}  // namespace

// Builds the lobby's widgets, menus and tab order but shows nothing; load fills and shows it.
FrmHome::FrmHome(FrmUse& use) : use_(use) {
    setObjectName("frmHome");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    WBrowser = new BannerView(use.platform(), central);
    WBrowser->setFixedHeight(70);
    layout->addWidget(WBrowser);

    auto* middle = new QHBoxLayout;
    frmHall = new QWidget(central);
    frmHall->setObjectName("frmHall");
    auto* hall = new QVBoxLayout(frmHall);
    auto* tabs = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        imgLevel[i] = new ImageButton(QString("imgLevel%1").arg(i), frmHall);
        tabs->addWidget(imgLevel[i]);
        // Each tab passes its own index, 0 to 3, to levelClick.
        connect(imgLevel[i], &ImageButton::clicked, this, [this, i] { levelClick(i); });
    }
    hall->addLayout(tabs);
    lvwTables = new QListWidget(frmHall);
    lvwTables->setObjectName("lvwTables");
    lvwTables->setViewMode(QListView::IconMode);
    lvwTables->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwTables->setMovement(QListView::Static);
    lvwTables->setResizeMode(QListView::Adjust);
    lvwTables->setIconSize(QSize(48, 48));
    lvwTables->setGridSize(QSize(64, 72));
    lvwTables->setMinimumSize(420, 300);
    connect(lvwTables, &QListWidget::itemClicked, this, [this] { itemClickAction(); });
    // Choosing a table with the keys (or a screen reader's selection) is a click on it.
    connect(lvwTables, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = lvwTables->selectedItems();
        if (chosen.isEmpty()) return;
        if (lvwTables->currentItem() != chosen.front()) lvwTables->setCurrentItem(chosen.front());
        itemClickAction();
    });
    // Releasing the mouse over the list sorts it by table number.
    lvwTables->viewport()->installEventFilter(this);
    hall->addWidget(lvwTables);
    middle->addWidget(frmHall);
    frmTable = buildMemberPanel();
    frmTable->hide();
    middle->addWidget(frmTable);

    auto* side = new QVBoxLayout;
    lblName = new QLabel(central);
    lblName->setObjectName("lblName");
    lblIP = new QLabel(central);
    lblIP->setObjectName("lblIP");
    side->addWidget(lblName);
    side->addWidget(lblIP);
    for (int i = 0; i < 5; ++i) {
        imgAction[i] = new ImageButton(QString("imgAction%1").arg(i), central);
        side->addWidget(imgAction[i]);
        connect(imgAction[i], &ImageButton::clicked, this, [this, i] { actionClick(i); });
    }
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle);

    txtRInput = new QTextEdit(central);
    txtRInput->setObjectName("txtRInput");
    txtRInput->setReadOnly(true);
    txtRInput->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtRInput->setFixedHeight(140);
    layout->addWidget(txtRInput);
    auto* input = new QHBoxLayout;
    txtInput = new QLineEdit(central);
    txtInput->setObjectName("txtInput");
    txtInput->setMaxLength(64);
    cmdSend = new QPushButton("送信", central);
    cmdSend->setObjectName("cmdSend");
    cmdSend->setDefault(true);
    connect(cmdSend, &QPushButton::clicked, this, &FrmHome::sendClick);
    connect(txtInput, &QLineEdit::returnPressed, this, &FrmHome::sendClick);
    input->addWidget(txtInput);
    input->addWidget(cmdSend);
    layout->addLayout(input);
    setCentralWidget(central);
    buildMenus();
    WBrowser->setAccessibleName("バナー");
    lvwTables->setAccessibleName("卓一覧");
    txtRInput->setAccessibleName("チャット");
    txtInput->setAccessibleName("チャット入力");
    // Level tabs, the table list, the actions, then the chat.
    QWidget* order[] = {imgLevel[0],  imgLevel[1],  imgLevel[2],  imgLevel[3],  lvwTables,
                        imgAction[0], imgAction[1], imgAction[2], imgAction[3], imgAction[4],
                        txtRInput,    txtInput,     cmdSend};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // Loads and caches the five table pictures, states 0 to 4, before any list is built.
    for (int state = 0; state <= 4; ++state)
        tableIcon(state);
}

// The seat panel has one header row with the level picture and the table number, then one row for
// each of seats 0 to 3: seat picture, face, name and points.
QWidget* FrmHome::buildMemberPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("frmTable");
    auto* grid = new QGridLayout(panel);
    imgSelLevel = new QLabel(panel);
    imgSelLevel->setObjectName("imgSelLevel");
    lblNo = new QLabel(panel);
    lblNo->setObjectName("lblNo");
    grid->addWidget(imgSelLevel, 0, 0, 1, 3);
    grid->addWidget(lblNo, 0, 3);
    for (int s = 0; s < 4; ++s) {
        imgHead[s] = new QLabel(panel);
        imgHead[s]->setObjectName(QString("imgHead%1").arg(s));
        imgUFace[s] = new QLabel(panel);
        imgUFace[s]->setObjectName(QString("imgUFace%1").arg(s));
        imgUFace[s]->setFixedSize(60, 60);
        imgUFace[s]->setScaledContents(true);
        lblUName[s] = new QLabel(panel);
        lblUName[s]->setObjectName(QString("lblUName%1").arg(s));
        lblUPint[s] = new QLabel(panel);
        lblUPint[s]->setObjectName(QString("lblUPint%1").arg(s));
        grid->addWidget(imgHead[s], s + 1, 0);
        grid->addWidget(imgUFace[s], s + 1, 1);
        grid->addWidget(lblUName[s], s + 1, 2);
        grid->addWidget(lblUPint[s], s + 1, 3);
    }
    return panel;
}

// The four game entries start disabled and share actionClick with the picture buttons, so
// enableButtons keeps both in step.
void FrmHome::buildMenus() {
    const Session& s = use_.session();
    Platform& platform = use_.platform();
    QMenu* game = menuBar()->addMenu("ゲーム(&G)");
    const char* entries[4] = {"予約(&R)", "予約取消(&C)", "卓情報(&T)", "観戦(&W)"};
    const char* keys[4] = {"Ctrl+L", "Ctrl+N", "Ctrl+D", "Ctrl+W"};
    for (int i = 0; i < 4; ++i) {
        mnuGame[i] = game->addAction(QString::fromUtf8(entries[i]), QKeySequence(keys[i]), this,
                                     [this, i] { actionClick(i); });
        mnuGame[i]->setEnabled(false);
    }
    game->addAction("終了(&X)", QKeySequence("Ctrl+X"), this, &FrmHome::closeLobby);

    QMenu* view = menuBar()->addMenu("表示(&V)");
    mnuSelectChara = view->addAction("キャラクタ選択(S)");
    mnuSelectChara->setEnabled(false);
    view->addAction("戦歴(&T)", QKeySequence("Ctrl+T"), this, [this] {
        // Marks that the record request came from this menu before sending it.
        clickedFight = true;
        use_.sendMessage(kRecordRequest);
    });
    addReplayEntries(view, use_, this);

    QMenu* options = menuBar()->addMenu("オプション(&O)");
    options->addAction("情報変更(&I)")->setEnabled(false);
    options->addAction("パスワード再発行(&R)")->setEnabled(false);
    QAction* proxy = options->addAction("プロキシ設定(&P)");
    addSpeechEntries(options, use_.session(), use_.programDir());
    proxy->setShortcut(QKeySequence("Ctrl+P"));
    proxy->setEnabled(false);

    QMenu* help = menuBar()->addMenu("ヘルプ(&H)");
    help->addAction("ルール(&R)", QKeySequence("Ctrl+R"), this,
                    [&] { platform.openPage(s.rulePath); });
    help->addAction("キー操作(&K)", QKeySequence("Ctrl+K"), this, [this] {
        FrmKeySet* dialog = new FrmKeySet(this);
        dialog->exec();
    });
    help->addAction("このゲームについて(&A)", this, [this] { (new FrmAbout(this))->show(); });
}

QString FrmHome::imagePath(const QString& relative) const {
    return QString::fromStdString((use_.programDir() / relative.toStdString()).string());
}

// Pictures are cached by the key "A0" plus the state. Example: state 3 loads
// image/newImg/robby/A03.gif once and reuses it later.
QIcon FrmHome::tableIcon(int state) {
    const QString key = QString("A0%1").arg(state);
    auto found = icons_.find(key);
    if (found != icons_.end()) return *found;
    QIcon icon(loadPicture(imagePath(QString(kRobby) + key + ".gif")));
    icons_.insert(key, icon);
    return icon;
}

void FrmHome::setTableIcon(QListWidgetItem* item, int state) {
    item->setIcon(tableIcon(state));
    // The key stored on the item names which picture it shows.
    item->setData(kIconKeyRole, QString("A0%1").arg(state));
    // What a screen reader says for the table: its number and what can be done there.
    QString what = "空き 予約可";
    // Example: table 007 with state 2 reads "卓 007 2人 予約可". Any state outside 1 to 4 reads as
    // empty.
    if (state >= 1 && state <= 3) what = QString("%1人 予約可").arg(state);
    if (state == 4) what = "対局中 観戦可";
    item->setData(Qt::AccessibleTextRole, "卓 " + item->text() + " " + what);
}

// Entering the lobby always rebuilds the list for level 0 (tab 0 is drawn as on) and clears
// clickedFight and blnBookFail.
void FrmHome::load() {
    Session& s = use_.session();
    s.blnInLobby = true;
    showAllTables(0, 1);
    WBrowser->showBanner(s.bannerTarget, s.bannerImage, " ");
    QString serverName;
    // The server name stays empty if the stored index is not in the list.
    if (s.serverList.contains(static_cast<std::size_t>(s.currentUser.serverIndex)))
        serverName = QString::fromStdString(s.serverList[s.currentUser.serverIndex].name);
    setWindowTitle(serverName);
    lblIP->setText(serverName);
    lblName->setText(QString::fromStdString(trim(s.currentUser.nickname)));
    mnuSelectChara->setVisible(s.characterCount != 0);
    for (int i = 0; i < 4; ++i) {
        imgLevel[i]->setPicture(
            imagePath(
                QString("%1tab_%2_%3.gif").arg(kRobby, i == 0 ? "on" : "off", kLevelNames[i])),
            QString::fromUtf8(kLevelTexts[i]));
    }
    for (int i = 0; i < 4; ++i)
        setActionPicture(i, false);
    imgAction[4]->setPicture(imagePath(QString(kRobby) + "on_b_qite.gif"), kActionTexts[4]);
    show();
    appendChat("待合室へようこそ！", kNoticeColour);
    clickedFight = false;
    blnBookFail = false;
}

// Level n reads the server's entry n+1. Example: a level running from 0 to 600 becomes {1,
// kTableCount}. A missing server or level gives {0, 0}, and callers' loops then run no rows.
std::pair<int, int> FrmHome::levelRange(int level) const {
    const Session& s = use_.session();
    const auto server = static_cast<std::size_t>(s.currentUser.serverIndex);
    if (!s.serverList.contains(server)) return {0, 0};
    const ServerEntry& entry = s.serverList[server];
    const auto index = static_cast<std::size_t>(level + 1);
    if (level < 0 || !entry.levels.contains(index)) return {0, 0};
    // The state array has room for 500 tables; a level beyond it is cut there.
    return {std::max<int>(entry.levels[index].start, 1),
            std::min<int>(entry.levels[index].end, kTableCount)};
}

// intChange above 0 rebuilds the whole list. 0 only redraws tables whose status differs from
// prevTableStatus, and returns early if none does. Rows map to tables as row = table - start.
void FrmHome::showAllTables(int intLevel, int intChange) {
    const Session& s = use_.session();
    auto [start, end] = levelRange(intLevel);
    bool changed = false;
    for (int t = start; t <= end && t > 0; ++t)
        if (s.tableStatus[t] != s.prevTableStatus[t]) changed = true;
    if (!changed && intChange == 0) return;
    if (intChange > 0) {
        lvwTables->clear();
        for (int t = start; t <= end && t > 0; ++t) {
            // Three-digit names keep text order equal to number order ("007" before "010"), so
            // sorting the list on mouse release keeps that row mapping.
            auto* item = new QListWidgetItem(QString::fromStdString(zeroPadded(t, 3)));
            setTableIcon(item, s.tableStatus[t]);
            lvwTables->addItem(item);
        }
    } else {
        for (int t = start; t <= end && t > 0; ++t) {
            if (s.tableStatus[t] == s.prevTableStatus[t]) continue;
            // A row missing from the list is skipped, since item returns null.
            if (QListWidgetItem* item = lvwTables->item(t - start))
                setTableIcon(item, s.tableStatus[t]);
        }
    }
    // The selected table's row is made current again only if it falls inside this level's range.
    if (s.selectedTable > 0) {
        const int row = s.selectedTable - start;
        if (row >= 0 && row < lvwTables->count()) lvwTables->setCurrentRow(row);
    }
}

void FrmHome::setActionPicture(int index, bool on) {
    imgAction[index]->setPicture(
        imagePath(QString("%1%2_b_%3.gif").arg(kRobby, on ? "on" : "off", kActionNames[index])),
        kActionTexts[index]);
    imgAction[index]->setBorderOnPress(on);
}

// A missing selection or an id outside 1 to kTableCount clears the flags and menu entries without
// redrawing the pictures.
void FrmHome::enableButtons(int intID) {
    const Session& s = use_.session();
    if (s.selectedTable <= 0 || intID < 1 || intID > kTableCount) {
        blnAction.fill(false);
        for (QAction* entry : mnuGame)
            entry->setEnabled(false);
        return;
    }
    const int state = s.tableStatus[intID];
    // Order: reserve, cancel, info, watch. Example: state 0 and not booked gives {true, false,
    // false, false}; state 4 and booked gives {false, true, true, true}.
    blnAction = {!s.blnBooked, s.blnBooked, state >= 1, state == 4};
    for (int i = 0; i < 4; ++i) {
        mnuGame[i]->setEnabled(blnAction[i]);
        setActionPicture(i, blnAction[i]);
    }
}

void FrmHome::disableActions() {
    blnAction.fill(false);
    for (int i = 0; i < 4; ++i) {
        mnuGame[i]->setEnabled(false);
        setActionPicture(i, false);
    }
}

// Only the information action is turned off; the others keep their state.
void FrmHome::switchOffTableInfo() {
    blnAction[2] = false;
    mnuGame[2]->setEnabled(false);
    setActionPicture(2, false);
}

void FrmHome::levelClick(int index) {
    for (int i = 0; i < 4; ++i) {
        imgLevel[i]->setPicture(
            imagePath(
                QString("%1tab_%2_%3.gif").arg(kRobby, i == index ? "on" : "off", kLevelNames[i])),
            QString::fromUtf8(kLevelTexts[i]));
    }
    const int previous = intSelectlevel;
    intSelectlevel = index;
    // Switching to a new level rebuilds the list; clicking the tab already shown only refreshes
    // changed icons.
    showAllTables(index, index != previous ? 1 : 0);
    itemClickAction();
}

void FrmHome::itemClickAction() {
    QListWidgetItem* item = lvwTables->currentItem();
    if (!item) return;
    Session& s = use_.session();
    // The table number is the level's first table plus the row. Example: a level starting at 101,
    // row 4, gives table 105.
    s.selectedTable = static_cast<int16_t>(levelRange(intSelectlevel).first + lvwTables->row(item));
    enableButtons(s.selectedTable);
}

// Like itemClickAction, but the buttons are only recomputed when the table differs from the last
// one handled here.
void FrmHome::listClick() {
    QListWidgetItem* item = lvwTables->currentItem();
    if (!item) return;
    Session& s = use_.session();
    s.selectedTable = static_cast<int16_t>(levelRange(intSelectlevel).first + lvwTables->row(item));
    if (s.selectedTable != lastListTable) {
        enableButtons(s.selectedTable);
        lastListTable = s.selectedTable;
    }
}

void FrmHome::enableTableList() {
    lvwTables->setEnabled(true);
}

void FrmHome::actionClick(int index) {
    // The four table actions run only when their flag is set; the leave action, index 4, always
    // runs.
    if (index < 4 && !blnAction[static_cast<std::size_t>(index)]) return;
    Session& s = use_.session();
    GameRecords& game = use_.client().game;
    game.tableState = 0;
    switch (index) {
        case 0:
            if (s.selectedTable > 0) {
                disableActions();
                lvwTables->setEnabled(false);
                // Reserving disables the list and the actions until the book reply calls
                // enableTableList, and remembers the table and mode 1.
                use_.sendMessage(kBookRequest);
                game.tableNo = s.selectedTable;
                game.tableMode = 1;
            }
            break;
        case 1:
            disableActions();
            lvwTables->setEnabled(false);
            s.selectedTable = game.tableNo;
            // Cancelling sends the same book request for the table held in the game record; the
            // reply flips blnBooked.
            use_.sendMessage(kBookRequest);
            break;
        case 2:
            disableActions();
            use_.sendMessage(kTableInfoRequest);
            break;
        case 3:
            disableActions();
            // Watching sets table state 4 and mode 2 before the request.
            game.tableState = 4;
            game.tableMode = 2;
            use_.sendMessage(kWatchRequest);
            break;
        case 4:
            // The same button means back while the seat panel is shown, and leave otherwise.
            if (tableInfoShown) {
                closeMemberPanel();
            } else {
                closeLobby();
                return;
            }
            break;
    }
    // Recomputes the buttons for the current table when the list is usable. This is why info and
    // watch are disabled again just below.
    if (lvwTables->isVisible() && lvwTables->isEnabled()) itemClickAction();
    if (index == 2 || index == 3) disableActions();
    // A reserve that is marked as failed gives back reserve and watch.
    if (index == 0 && blnBookFail) {
        blnBookFail = false;
        for (int i : {0, 3}) {
            blnAction[static_cast<std::size_t>(i)] = true;
            mnuGame[i]->setEnabled(true);
            setActionPicture(i, true);
        }
    }
}

void FrmHome::showHall() {
    frmTable->hide();
    frmHall->show();
    tableInfoShown = false;
    // The fifth button goes back to its leave picture.
    imgAction[4]->setPicture(imagePath(QString(kRobby) + "on_b_qite.gif"), kActionTexts[4]);
}

void FrmHome::closeMemberPanel() {
    showHall();
    showAllTables(intSelectlevel, 1);
}

// Swaps the hall for the seat panel. Seated players are shown if there are any; otherwise up to
// four waiting players are shown and the rest of the seats are blanked.
void FrmHome::showTableInfo() {
    const Session& s = use_.session();
    frmHall->hide();
    frmTable->show();
    imgAction[4]->setPicture(imagePath(QString(kRobby) + "on_b_back.gif"), "戻る");
    tableInfoShown = true;
    // The level is clamped to 0..3 so it always indexes the name arrays.
    const int level = std::clamp(intSelectlevel, 0, 3);
    imgSelLevel->setPixmap(
        loadPicture(imagePath(QString("%1room_%2.gif").arg(kWaiting, kLevelNames[level]))));
    imgSelLevel->setAccessibleName(QString::fromUtf8(kLevelTexts[level]));
    lblNo->setText(QString::fromStdString(zeroPadded(s.selectedTable, 3)));
    lblNo->setAccessibleName("卓 " + lblNo->text());
    // The pictures read as the seat and its player, the numbers as points.
    auto showSeat = [&](int seat, const UserInfo& user) {
        const QString nickname = QString::fromStdString(trim(user.nickname));
        lblUName[seat]->setText(nickname);
        lblUPint[seat]->setText(QString::number(user.points));
        lblUPint[seat]->setAccessibleName("ポイント " + lblUPint[seat]->text());
        QPixmap face = use_.imgHeads().picture(user.head);
        face.setDevicePixelRatio(kPictureScale);
        imgUFace[seat]->setPixmap(face);
        imgUFace[seat]->setAccessibleName(QString("キャラクタ %1").arg(user.head));
        imgUFace[seat]->setVisible(true);
        imgHead[seat]->setAccessibleName(QString("席 %1 ").arg(seat + 1) + nickname);
        imgHead[seat]->setPixmap(loadPicture(
            imagePath(QString("%1%2wait_on.gif").arg(kWaiting).arg(seat + 1, 2, 10, QChar('0')))));
        imgHead[seat]->setProperty("picture",
                                   QString("%1wait_on.gif").arg(seat + 1, 2, 10, QChar('0')));
    };
    // Seats beyond playerCount are left as they were, since this branch returns before the
    // blanking loop.
    if (s.playerCount > 0) {
        for (int seat = 0; seat < std::min<int>(s.playerCount, 4); ++seat)
            if (s.playerList.contains(static_cast<std::size_t>(seat + 1)))
                showSeat(seat, s.playerList[seat + 1]);
        return;
    }
    int seat = 0;
    for (; seat < std::min<int>(s.waitingCount, 4); ++seat)
        if (s.waitingList.contains(static_cast<std::size_t>(seat + 1)))
            showSeat(seat, s.waitingList[seat + 1]);
    for (; seat < 4; ++seat) {
        lblUName[seat]->clear();
        lblUPint[seat]->clear();
        lblUPint[seat]->setAccessibleName("");
        imgUFace[seat]->clear();
        imgHead[seat]->setAccessibleName(QString("席 %1 空き").arg(seat + 1));
        imgUFace[seat]->setVisible(false);
        imgHead[seat]->setPixmap(loadPicture(
            imagePath(QString("%1%2wait_off.gif").arg(kWaiting).arg(seat + 1, 2, 10, QChar('0')))));
        imgHead[seat]->setProperty("picture",
                                   QString("%1wait_off.gif").arg(seat + 1, 2, 10, QChar('0')));
    }
}

// Status 4 if anyone is playing, else the number waiting, else 0. Example: no players and 2
// waiting gives 2. The status is written only for a table in 1..kTableCount.
void FrmHome::recomputeSelectedState() {
    Session& s = use_.session();
    int state = s.playerCount >= 1 ? 4 : (s.waitingCount >= 1 ? s.waitingCount : 0);
    if (s.selectedTable >= 1 && s.selectedTable <= kTableCount)
        s.tableStatus[s.selectedTable] = static_cast<int16_t>(state);
}

void FrmHome::afterRoomState() {
    showAllTables(intSelectlevel, 0);
    // The buttons follow the new states only when the list can be clicked.
    if (lvwTables->isVisible() && lvwTables->isEnabled()) itemClickAction();
}

// The reply is this user's own when the event's user id, as text, equals the current user id.
// Otherwise only the table state is updated.
void FrmHome::onBookReply(uint8_t result) {
    Session& s = use_.session();
    GameRecords& game = use_.client().game;
    enableTableList();
    mendCharacters(s, s.playerList, s.playerCount);
    mendCharacters(s, s.waitingList, s.waitingCount);
    const bool own = std::to_string(game.gameEvent.userId) == s.currentUser.userId;
    if (!own) {
        recomputeSelectedState();
    } else if (result != 0) {
        s.blnBooked = !s.blnBooked;
        recomputeSelectedState();
        enableButtons(s.selectedTable);
        if (!s.blnBooked && tableInfoShown) closeMemberPanel();
    } else {
        use_.platform().messageBox(MsgIcon::Error, "Error", "failure book tables", MsgButtons::Ok);
    }
    // A successful reserve at the table just booked opens its seat panel and turns the information
    // action off.
    if (s.selectedTable == game.tableNo && result != 0 && s.blnBooked) {
        showTableInfo();
        switchOffTableInfo();
    }
    showAllTables(intSelectlevel, 0);
}

void FrmHome::onTableInfoReply() {
    Session& s = use_.session();
    mendCharacters(s, s.playerList, s.playerCount);
    mendCharacters(s, s.waitingList, s.waitingCount);
    // The state is recomputed before the buttons, so the buttons see the status this reply brings.
    recomputeSelectedState();
    enableButtons(s.selectedTable);
    switchOffTableInfo();
    showTableInfo();
}

void FrmHome::appendChat(const std::string& text, const QColor& colour) {
    appendChatLine(txtRInput, text, kChatPointSize, colour);
    txtRInput->setEnabled(true);
}

void FrmHome::sendClick() {
    // Input that is blank after trimming is not sent, and the box keeps its text.
    const std::string input = trim(txtInput->text().toStdString());
    if (input.empty()) return;
    use_.chat().sendChat(input);
    txtInput->clear();
}

void FrmHome::closeLobby() {
    // Both the close event and the menu come here, so the flag keeps logout and unload to a single
    // run.
    if (closing_) return;
    closing_ = true;
    hide();
    use_.sendMessage(kLogoutRequest);
    // Waits until the logout request has been sent, so the connection is not torn down under it by
    // unload.
    waitUntilSent(use_.session(), use_.winSocket(), use_.platform());
    use_.unload();
    use_.platform().endProgram();
}

void FrmHome::closeEvent(QCloseEvent* event) {
    event->accept();
    closeLobby();
}

bool FrmHome::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwTables->viewport() && event->type() == QEvent::MouseButtonRelease)
        lvwTables->sortItems();
    return QMainWindow::eventFilter(watched, event);
}

void FrmHome::changeEvent(QEvent* event) {
    // When the window becomes active again, the buttons are recomputed for the selected table and
    // the current row is checked against the last one handled.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        enableButtons(use_.session().selectedTable);
        listClick();
    }
    QMainWindow::changeEvent(event);
}

}  // namespace quillor
