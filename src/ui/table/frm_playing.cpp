// The table window: building its places once and the window size.
#include "ui/table/frm_playing.h"

#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

#include "shell/client.h"
#include "shell/settings.h"
#include "ui/table/spoken_region.h"
#include "ui/table/table_item.h"
#include "ui/table/table_layout.h"
#include "update/image_update.h"

namespace quillor {

using namespace layout;

namespace {

// Seat order for the item names: seat p builds names from kPositionNames[p], so seat 1 gets
// "imgRight", "imgRightDeal", "imgRightThrow" and "lnImgRight".
const char* const kPositionNames[4] = {"Down", "Right", "Top", "Left"};

// A rectangle with fill and edge. A box without a parent is added to the scene; a child reaches
// the scene through its parent. A fully transparent edge means no pen at all; otherwise top-level
// boxes get a 30-unit edge and children a 15-unit one.
QGraphicsRectItem* addBox(QGraphicsScene* scene, QGraphicsItem* parent, const QRectF& rect,
                          const QColor& fill, const QColor& edge, qreal z) {
    auto* box = new QGraphicsRectItem(rect, parent);
    if (!parent) scene->addItem(box);
    box->setBrush(fill);
    QPen pen(edge);
    pen.setWidth(parent ? 15 : 30);
    box->setPen(edge.alpha() == 0 ? QPen(Qt::NoPen) : pen);
    box->setZValue(z);
    return box;
}

}  // namespace

// Loads tile and table images and gets the heads pictures, then builds both scenes and every place
// once, wires input and timers, and sizes the window to its normal size. Last, it clears the table
// and hides the announcement, countdown, time left and end picture, so a new window starts empty.
FrmPlaying::FrmPlaying(Client& client, TableWindowHooks hooks, QWidget* parent)
    : QWidget(parent), client_(client), hooks_(std::move(hooks)) {
    setObjectName("frmPlaying");
    setFocusPolicy(Qt::StrongFocus);
    loadPaiImages(images_, client_.programDir);
    loadTableImages(images_);
    // Pictures handed over by the hooks are used as they are; only without them does ownHeads_
    // load a set from the session and the program directory.
    if (hooks_.imgHeads)
        imgHeads_ = hooks_.imgHeads;
    else
        ownHeads_.load(client_.session, client_.programDir);

    scene_ = new QGraphicsScene(this);
    picture1_ = new QGraphicsView(scene_, this);
    picture1_->setObjectName("Picture1");
    panelScene_ = new QGraphicsScene(this);
    panelView_ = new QGraphicsView(panelScene_, this);
    panelView_->setObjectName("picAllUser");
    // Both views share one look: no frame or scroll bars, content pinned to the top left, because
    // layoutWindow scales each view so its scene fits exactly.
    for (QGraphicsView* view : {picture1_, panelView_}) {
        view->setFrameShape(QFrame::NoFrame);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform |
                             QPainter::TextAntialiasing);
        view->setFocusPolicy(Qt::NoFocus);
        view->setBackgroundBrush(QColor(20, 60, 35));
        // Events of the view and of its viewport both pass through this widget's eventFilter; a
        // QAbstractScrollArea receives mouse input on its viewport, not on itself.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }

    // Order matters: layoutWindow below uses image1_, both views and the chat widgets, so it has
    // to come after these builders.
    buildPicture1();
    buildPanels();
    buildResultWindows();
    buildChat();
    wireInput();
    wireTimers();
    exposePlaces();

    // Sizes are kept in twips at 15 per pixel, so the normal window is windowW / 15 pixels wide;
    // e.g. 9000 twips would make 600 pixels.
    setMinimumSize(windowW / 15, (windowH - titleBarH) / 15);
    resize(windowW / 15, (windowH - titleBarH) / 15);
    layoutWindow();
    clearTable();
    hideAnnouncement();
    hideNextCountdown();
    hideTimeLeft();
    hideEndPicture();
}

FrmPlaying::~FrmPlaying() = default;

// Creates a hidden item and files it under name and index, growing the list so the index fits;
// skipped indexes stay null. E.g. index 3 under a new name gives a list of four with three nulls.
// A second item with the same name and index takes over the list entry, while the first stays in
// the scene.
TableItem* FrmPlaying::addItem(const std::string& name, int index, QGraphicsItem* parent, qreal z) {
    auto* item = new TableItem(parent);
    if (!parent) scene_->addItem(item);
    item->setZValue(z);
    item->hide();
    // items_ is a vector of name and list pairs searched in order, so a lookup costs one string
    // compare per name before the match.
    auto found = std::find_if(items_.begin(), items_.end(),
                              [&](const auto& entry) { return entry.first == name; });
    if (found == items_.end()) {
        items_.emplace_back(name, std::vector<TableItem*>{});
        found = items_.end() - 1;
    }
    if (static_cast<int>(found->second.size()) <= index) found->second.resize(index + 1);
    found->second[index] = item;
    return item;
}

QGraphicsSimpleTextItem* FrmPlaying::addLabel(const std::string& name, int index,
                                              QGraphicsItem* parent, int x, int y, int size,
                                              const QColor& colour) {
    auto* text = makeLabel(parent, x, y, size, colour);
    if (!parent) scene_->addItem(text);
    auto found = std::find_if(labels_.begin(), labels_.end(),
                              [&](const auto& entry) { return entry.first == name; });
    if (found == labels_.end()) {
        labels_.emplace_back(name, std::vector<QGraphicsSimpleTextItem*>{});
        found = labels_.end() - 1;
    }
    if (static_cast<int>(found->second.size()) <= index) found->second.resize(index + 1);
    found->second[index] = text;
    return text;
}

// An unknown name or an index outside the list gives nullptr, so a caller that uses the result at
// once, as showChosenBackground does, depends on the item having been added.
TableItem* FrmPlaying::item(const std::string& name, int index) const {
    for (const auto& [key, list] : items_)
        if (key == name)
            return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
    return nullptr;
}

QGraphicsSimpleTextItem* FrmPlaying::label(const std::string& name, int index) const {
    for (const auto& [key, list] : labels_)
        if (key == name)
            return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : nullptr;
    return nullptr;
}

// Maps the names of the fixed boxes and lines to their pointers; any other name gives nullptr.
QGraphicsItem* FrmPlaying::frame(const std::string& name) const {
    if (name == "shpBorder") return shpBorder_;
    if (name == "picMoveable") return picMoveable_;
    if (name == "frmHuInfo") return frmHuInfo_;
    if (name == "frmHuInfo2") return frmHuInfo2_;
    if (name == "picNextTime") return picNextTime_;
    if (name == "picShowTable") return picShowTable_;
    if (name == "picGameMenu") return picGameMenu_;
    if (name == "txtHuInfo") return txtHuInfo_;
    if (name == "picHelper") return picHelper_;
    // Names beginning with "lnUnder" take the rest as an index, e.g. "lnUnder12" gives
    // lnUnder_[12]; an index outside 0 to 13 gives nullptr.
    if (name.rfind("lnUnder", 0) == 0) {
        const int k = std::atoi(name.c_str() + 7);
        return k >= 0 && k < 14 ? lnUnder_[k] : nullptr;
    }
    return nullptr;
}

void FrmPlaying::showChosenBackground() {
    // Read afresh each time: the background may have been chosen or downloaded since.
    const std::string chosen = client_.session.selectedBackground;
    const std::filesystem::path folder = downloadFolder(client_.programDir);
    QPixmap picture;
    // An empty choice or the built-in name skips the file; a file that cannot be loaded leaves a
    // null pixmap. In every case the bundled table picture is the fallback.
    if (!chosen.empty() && chosen != kBuiltInBackground)
        picture = QPixmap(QString::fromStdString((folder / chosen).string()));
    if (picture.isNull()) picture = images_.picture("image/newImg/change/jan_taku.gif");
    item("Picture1")->setPicture(picture, pictureW, pictureH);
}

void FrmPlaying::buildPicture1() {
    // Scene units are twips; this is the normal picture size, and layoutWindow later makes the
    // height grow.
    scene_->setSceneRect(0, 0, pictureW, pictureH);
    addItem("Picture1", 0, nullptr, -100)->show();
    showChosenBackground();
    // image1_ is a half-transparent strip at z -50, above the background at -100; layoutWindow
    // moves it to the bottom of the picture.
    image1_ = addBox(scene_, nullptr, QRectF(0, 0, pictureW, stripH), QColor(30, 30, 30, 200),
                     Qt::transparent, -50);

    for (int p = 0; p < 4; ++p) {
        const std::string pos = kPositionNames[p];
        for (int k = 0; k < 14; ++k)
            hands_[p][k] =
                addItem("img" + pos, k, nullptr, 10 + (p % 2 ? (13 - k) * 0.01 : k * 0.01));
        for (int k = 0; k < 16; ++k)
            melds_[p][k] = addItem("img" + pos + "Deal", k, nullptr, 10 + k * 0.01);
        // 26 river places per seat, each with a shade one layer above the tile, at 11 over 10.
        for (int k = 0; k < 26; ++k) {
            rivers_[p][k] = addItem("img" + pos + "Throw", k, nullptr, 10);
            shades_[p][k] = addItem("lnImg" + pos, k, nullptr, 11);
        }
        addItem("img" + pos + "Reach", 0, nullptr, 9);
        addItem("img" + pos + "Loc", 0, nullptr, 9);
    }
    for (int i = 0; i < 10; ++i)
        addItem("imgPlace", i, nullptr, i < 5 ? 10.5 : 10);
    // The underline lines are put into the scene directly, not through addItem, so only frame()
    // reaches them, by "lnUnder" plus their index.
    for (int k = 0; k < 14; ++k) {
        auto* line = new QGraphicsLineItem;
        QPen pen(Qt::red);
        pen.setWidth(30);
        line->setPen(pen);
        line->setZValue(12);
        line->hide();
        scene_->addItem(line);
        lnUnder_[k] = line;
    }
    addItem("imgCardCursor", 0, nullptr, 12)->setPicture(images_.picture("image/extra/cursor.gif"));
    // A red outline the size of one tile, hidden until used.
    shpBorder_ = addBox(scene_, nullptr, QRectF(0, 0, tileW, tileH), Qt::transparent, Qt::red, 13);
    shpBorder_->hide();
    for (int i = 0; i < 11; ++i)
        addItem("imgAction", i, nullptr, 30);

    addItem("imgQijia", 0, nullptr, 9)->setPicture(images_.picture("image/extra/qijia.gif"));
    addItem("imgJu", 0, nullptr, 9)->setPos(roundMarkAt.x, roundMarkAt.y);
    for (int i = 0; i < 2; ++i) {
        auto* stick = addItem("imgPubB1", i, nullptr, 9);
        stick->setPicture(
            images_.picture(i == 0 ? "image/extra/stick_1000.gif" : "image/extra/stick_100.gif"));
        stick->setPos(stickPictureAt[i].x, stickPictureAt[i].y);
        addLabel("lblPubA1", i, nullptr, stickLabelAt[i].x, stickLabelAt[i].y - 40, 180, Qt::white);
    }
    addLabel("lblLeftCards", 0, nullptr, wallCountAt.x, wallCountAt.y - 200, 180, Qt::white);
    addItem("imgTime2", 0, nullptr, 35)->setPos(timeLeftAt.x, timeLeftAt.y);

    picNextTime_ =
        addBox(scene_, nullptr, QRectF(0, 0, 1500, 330), QColor(0, 0, 0, 160), Qt::transparent, 35);
    picNextTime_->setPos(nextTimeAt.x, nextTimeAt.y);
    addLabel("lblNextTime", 0, picNextTime_, 150, 45, 220, Qt::yellow);

    picMoveable_ = addBox(scene_, nullptr, QRectF(0, 0, 2100, 1050), QColor(255, 250, 235),
                          QColor(120, 60, 0), 40);
    addItem("imgMHead", 0, picMoveable_, 0)->setPos(75, 75);
    addLabel("lblMInfo", 0, picMoveable_, 1050, 330, 360, QColor(170, 0, 0));
    addItem("picHuOnly", 0, nullptr, 41)->setPos(3310, 2600);

    // These four boxes are not registered by name; they carry "lblNextOk" and their seat in item
    // data keys 0 and 1, and neither item() nor frame() finds them.
    for (int p = 0; p < 4; ++p) {
        auto* ok = addBox(scene_, nullptr, QRectF(0, 0, 900, 240), QColor(128, 128, 128),
                          Qt::transparent, 8);
        ok->setData(0, QString("lblNextOk"));
        ok->setData(1, p);
        ok->setPos(popupAt[p].x, popupAt[p].y);
        ok->hide();
    }

    picShowTable_ =
        addBox(scene_, nullptr, QRectF(0, 0, 1320, 285), Qt::transparent, Qt::transparent, 55);
    picShowTable_->setPos(showTableAt.x, showTableAt.y);
    // Buttons inside a box are shown one by one, so the box alone decides whether they are seen;
    // the two pictures of a row sit 660 twips apart.
    for (int i = 0; i < 2; ++i) {
        auto* button = addItem("imgTableStatus", i, picShowTable_, 0);
        button->setPos(i * 660, 0);
        button->show();
    }
    addItem("imgNextGame", 0, nullptr, 55)->setPos(nextGameAt.x, nextGameAt.y);

    picGameMenu_ =
        addBox(scene_, nullptr, QRectF(0, 0, 1320, 900), Qt::transparent, Qt::transparent, 20);
    picGameMenu_->setPos(gameMenuAt.x, gameMenuAt.y);
    const char* const switches[] = {"imgMinStatus", "imgSeeStatus", "imgBeepStatus",
                                    "imgHelpStatus"};
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i < 2; ++i) {
            auto* button = addItem(switches[row], i, picGameMenu_, 0);
            button->setPos(i * 660, row * 225);
            button->show();
        }
    }
    const std::string dir = "image/newImg/game/";
    setOptionPictures(OptionSwitch::Calls, dir + "naki_on_ari.gif", dir + "naki_off_nashi.gif");
    setOptionPictures(OptionSwitch::Watchers, dir + "watch_on_ok.gif", dir + "watch_off_no.gif");
    // The music pictures depend on client_.game.tableOptions[3] being 1 and the helper pictures on
    // session.tableHelper, both read once here while building.
    if (client_.game.tableOptions[3] == 1)
        setOptionPictures(OptionSwitch::Music, dir + "bgm_off_on.gif", dir + "bgm_on_off.gif");
    else
        setOptionPictures(OptionSwitch::Music, dir + "bgm_on_on.gif", dir + "bgm_off_off.gif");
    setOptionPictures(OptionSwitch::TableView, dir + "t_off_on.gif", dir + "t_on_off.gif");
    if (client_.session.tableHelper)
        setOptionPictures(OptionSwitch::Helper, dir + "help_on_on.gif", dir + "help_off_off.gif");
    else
        setOptionPictures(OptionSwitch::Helper, dir + "help_off_on.gif", dir + "help_on_off.gif");
    buildHandHelper();
}

void FrmPlaying::buildPanels() {
    // One strip windowW twips wide, holding the four seat panels side by side at panelX[seat].
    panelScene_->setSceneRect(0, 0, windowW, panelStripH);
    for (int seat = 0; seat < 4; ++seat) {
        auto* panel = addBox(panelScene_, nullptr, QRectF(0, 0, panelW, panelH), QColor(35, 45, 70),
                             QColor(200, 180, 120), 0);
        panel->setPos(panelX[seat], 0);
        addLabel("lblUAllName", seat, panel, 60, 30, 200, Qt::white);
        auto* head = addItem("imgUAllLoc", seat, panel, 1);
        head->setPos(60, 300);
        addLabel("lblTPont", seat, panel, 1000, 330, 170, QColor(255, 230, 150));
        addLabel("lblTScore", seat, panel, 1200, 1270, 180, Qt::white);
        addLabel("lblTLoc", seat, panel, 1160, 1270, 180, Qt::yellow);
        addItem("imgEe", seat, panel, 1)->setPos(1200, 585);
        addItem("imgLoc_m", seat, panel, 2);
        // Digit items are indexed seat * 6 + d, so seat 2 owns imgENumber 12 to 17, each 180 twips
        // right of the one before.
        for (int d = 0; d < 6; ++d)
            addItem("imgENumber", seat * 6 + d, panel, 1)->setPos(60 + d * 180, 1250);
    }
}

void FrmPlaying::buildResultWindows() {
    frmHuInfo_ = addBox(scene_, nullptr, QRectF(0, 0, largeResultW, largeResultH),
                        QColor(250, 248, 240, 240), QColor(90, 60, 20), 50);
    frmHuInfo_->setPos(largeResultAt.x, largeResultAt.y);
    // A rich text item wrapped at 2700 twips, so its text stays left of the pictures and labels
    // that start at x 3000.
    txtHuInfo_ = new QGraphicsTextItem(frmHuInfo_);
    QFont font("Noto Sans CJK JP");
    font.setPixelSize(190);
    txtHuInfo_->setFont(font);
    txtHuInfo_->setDefaultTextColor(Qt::black);
    txtHuInfo_->setPos(120, 100);
    txtHuInfo_->setTextWidth(2700);
    addItem("imgHuUInfo", 0, frmHuInfo_, 1)->setPos(3000, 120);
    addLabel("lblHKind", 0, frmHuInfo_, 3000, 700, 260, QColor(150, 0, 0));
    addLabel("lblHScore", 0, frmHuInfo_, 3000, 1020, 260, Qt::black);
    auto* reach = addItem("imghReach", 0, frmHuInfo_, 1);
    reach->setPicture(images_.picture("image/extra/stick_1000.gif"));
    reach->setPos(3000, 1420);
    addLabel("lblHReach", 0, frmHuInfo_, 3700, 1370, 180, Qt::black);
    auto* honba = addItem("imgSReach", 0, frmHuInfo_, 1);
    honba->setPicture(images_.picture("image/extra/stick_100.gif"));
    honba->setPos(3000, 1660);
    addLabel("lblHChang", 0, frmHuInfo_, 3700, 1610, 180, Qt::black);
    addLabel("lblMo", 0, frmHuInfo_, 4450, 1450, 200, Qt::black);
    addItem("imgHuCard", 0, frmHuInfo_, 1)->setPos(5100, 1380);
    addLabel("lblWai", 0, frmHuInfo_, 120, 2180, 180, Qt::black);
    addLabel("lblLi", 0, frmHuInfo_, 120, 2700, 180, Qt::black);
    // Dora and ura-dora rows hold six tiles each, one tile width apart, from x 900.
    for (int i = 0; i < 6; ++i) {
        addItem("imgWai", i, frmHuInfo_, 1)->setPos(900 + i * tileW, 2100);
        addItem("imgLi", i, frmHuInfo_, 1)->setPos(900 + i * tileW, 2620);
    }
    for (int k = 0; k < 14; ++k)
        addItem("imgHuPCards", k, frmHuInfo_, 1)->setPos(900 + k * tileW, 1650);
    // The two row captions are fixed text set once; label() finds them because addLabel registered
    // them just above.
    label("lblWai")->setText("ド　ラ");
    label("lblLi")->setText("裏ドラ");

    frmHuInfo2_ = addBox(scene_, nullptr, QRectF(0, 0, smallResultW, smallResultH),
                         QColor(250, 248, 240, 240), QColor(90, 60, 20), 50);
    frmHuInfo2_->setPos(smallResultAt.x, smallResultAt.y);
    addLabel("lblLiuHu", 0, frmHuInfo2_, smallResultTextAt.x, smallResultTextAt.y, 300, Qt::black);
}

void FrmPlaying::buildChat() {
    // Children of the window over the playing area, not of the playing area's view: a view shows
    // a screen reader only its scene.
    txtContext_ = new QTextEdit(this);
    txtContext_->setObjectName("txtContext");
    txtContext_->setReadOnly(true);
    txtInput_ = new QLineEdit(this);
    txtInput_->setObjectName("txtInput");
    // At most 50 characters can be typed into one chat line.
    txtInput_->setMaxLength(50);
    cmdSend_ = new QPushButton(QString::fromUtf8("送信"), this);
    cmdSend_->setObjectName("cmdSend");
    for (QWidget* w : std::initializer_list<QWidget*>{txtContext_, txtInput_, cmdSend_})
        w->installEventFilter(this);
    // Sends whatever the line holds, empty included, then clears it; without a sendChat hook the
    // text is just dropped.
    const auto send = [this] {
        const std::string text = txtInput_->text().toStdString();
        if (hooks_.sendChat) hooks_.sendChat(text);
        txtInput_->clear();
    };
    lblSpoken_ = new SpokenRegion(this);
    txtContext_->setAccessibleName("チャット");
    txtInput_->setAccessibleName("チャット入力");
    picture1_->setAccessibleName("卓");
    picture1_->setAccessibleDescription(
        "読み上げキー: H 手牌、1 2 3 4 自分 下家 対面 上家の捨て牌と鳴き、S 点数、D ドラ、W "
        "残り枚数、"
        "T 手番、A できる操作、M 待ち、R もう一度、V 読み上げ、Shift+V 詳しく");
    panelView_->setAccessibleName("プレイヤー");
    // The button and Enter in the line run the same send.
    connect(cmdSend_, &QPushButton::clicked, this, send);
    connect(txtInput_, &QLineEdit::returnPressed, this, send);
}

// The width sets the scale; the height beyond the normal one goes to the chat box and the
// playing area. A window no taller than normal gets the normal layout back.
void FrmPlaying::layoutWindow() {
    const double normalW = windowW / 15.0;
    const double normalH = (windowH - titleBarH) / 15.0;
    // The width sets zoom_: with a normal width of 600 pixels, a window 900 wide gives 1.5; a
    // narrower window still gives 1.
    zoom_ = std::max(1.0, width() / normalW);
    // The minimum height follows the zoom, so the window cannot be made shorter than the scaled
    // normal layout.
    const int minHeight = static_cast<int>(std::ceil(normalH * zoom_));
    if (minimumHeight() != minHeight) setMinimumHeight(minHeight);
    int extra = 0;
    // Extra height is measured in twips at the current zoom. E.g. with a normal height of 9000
    // twips (600 pixels), zoom 1.5 and a window 1000 pixels tall: 1000 * 15 / 1.5 = 10000, so
    // extra is 1000.
    if (height() > minHeight)
        extra = static_cast<int>(std::lround(height() * 15.0 / zoom_)) - (windowH - titleBarH);
    extra = std::max(extra, 0);
    // chatTop stays where it is; the chat height, the input's top, the picture height and the
    // strip height each grow by extra.
    layout_ = {chatTop, chatH + extra, inputTop + extra, pictureH + extra, stripH + extra};

    // At zoom 1 a pixel is 15 twips; at zoom 1.5 px is 0.1, so the chat's 6780 twips become 678
    // pixels.
    const double px = zoom_ / 15.0;  // pixels per twip
    const auto toPx = [px](double twips) { return static_cast<int>(std::lround(twips * px)); };
    panelView_->setGeometry(0, 0, toPx(windowW), toPx(panelStripH));
    panelView_->setTransform(QTransform::fromScale(px, px));
    // The playing area is centred in the window width, under the panel strip.
    const int left = (windowW - pictureW) / 2;
    picture1_->setGeometry(toPx(left), toPx(panelStripH), toPx(pictureW), toPx(layout_.pictureH));
    picture1_->setTransform(QTransform::fromScale(px, px));
    scene_->setSceneRect(0, 0, pictureW, layout_.pictureH);
    // Keeps the strip at the bottom of the grown picture, stripH + extra twips tall.
    image1_->setRect(0, layout_.pictureH - layout_.stripH, pictureW, layout_.stripH);
    // The chat widgets are children of the window, not of the view, so they are placed at offsets
    // from the playing area's pixel position.
    const QPoint area = picture1_->pos();
    txtContext_->setGeometry(area.x() + toPx(90), area.y() + toPx(layout_.chatTop), toPx(6780),
                             toPx(layout_.chatH));
    txtInput_->setGeometry(area.x() + toPx(90), area.y() + toPx(layout_.inputTop), toPx(5880),
                           toPx(inputH));
    cmdSend_->setGeometry(area.x() + toPx(6000), area.y() + toPx(layout_.inputTop), toPx(870),
                          toPx(inputH));
    QFont chatFont = txtContext_->font();
    // Chat text is 165 twips scaled, 11 pixels at zoom 1, and never below 9 pixels.
    chatFont.setPixelSize(std::max(9, toPx(165)));
    txtContext_->setFont(chatFont);
    txtInput_->setFont(chatFont);
    cmdSend_->setFont(chatFont);
}

void FrmPlaying::resizeEvent(QResizeEvent* event) {
    // Qt's own handling runs first; then every resize, including one the user drags, recomputes
    // the zoom and all geometry.
    QWidget::resizeEvent(event);
    layoutWindow();
}

}  // namespace quillor
