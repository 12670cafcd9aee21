// The character and background choosers, and the downloader's limits, on the offscreen platform.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "ui/character_pictures.h"
#include "ui/frm_sel_head.h"
#include "ui/frm_select_color.h"
#include "ui/http_downloader.h"
#include "ui/image_button.h"
#include "ui_fixture.h"
#include "update/image_update.h"

namespace quillor::testing {
namespace {

namespace fs = std::filesystem;

// A program directory whose download folder holds the pictures of the generated image data.
class Choosers : public ::testing::Test {
  protected:
    Choosers() {
        ensureApplication();
        fs::create_directories(home.path() / "conf");
        const fs::path set = programDir() / "imagedata";
        fs::copy(set / "head", folder());
        fs::copy(programDir() / "image" / "newImg" / "change" / "jan_taku.gif", folder());
    }
    fs::path folder() {
        fs::create_directories(downloadFolder(home.path()));
        return downloadFolder(home.path());
    }
    // `count` characters; `list` becomes the downloaded character list.
    void characters(int count, const std::string& list = "file\n") {
        session.soundPerson = std::string(static_cast<std::size_t>(count), '0');
        session.characterCount = static_cast<int16_t>(count);
        writeBytes(folder() / "head.csv", list);
        pictures.load(session, home.path());
    }
    std::unique_ptr<FrmSelHead> openHeads() {
        auto dialog = std::make_unique<FrmSelHead>(session, records, platform, home.path(),
                                                   pictures, nullptr);
        dialog->show();
        return dialog;
    }
    static QPoint placeOf(int j) {
        const QPoint twips = FrmSelHead::gridPlace(j);
        return {twips.x() / 15, twips.y() / 15};
    }
    void backgrounds(const std::vector<std::string>& names) {
        session.backgroundList.resize(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            session.backgroundList[i + 1] = names[i];
            fs::copy_file(programDir() / "imagedata" / "bg" / (i % 2 ? "wood.gif" : "blue.gif"),
                          folder() / names[i], fs::copy_options::overwrite_existing);
        }
    }

    TempDir home;
    Session session;
    ImageUpdateRecords records;
    RecordingPlatform platform;
    CharacterPictures pictures;
};

TEST_F(Choosers, ThirtyCharactersMakeTwoPages) {
    characters(30);
    auto dialog = openHeads();
    EXPECT_EQ(dialog->windowTitle(), "キャラクタ選択");
    EXPECT_FALSE(dialog->cmdMore[0]->isEnabled());
    ASSERT_TRUE(dialog->cmdMore[1]->isEnabled());
    for (int j = 0; j < FrmSelHead::kSlots; ++j) {
        EXPECT_TRUE(dialog->imgHead[j]->isVisible()) << j;
        EXPECT_EQ(dialog->imgHead[j]->pos(), placeOf(j)) << j;
    }
    EXPECT_EQ(placeOf(25), QPoint(62, 322));  // the sixth row starts one place in

    QTest::mouseClick(dialog->cmdMore[1], Qt::LeftButton);
    EXPECT_EQ(dialog->page(), 1);
    EXPECT_TRUE(dialog->imgHead[0]->isVisible());
    EXPECT_TRUE(dialog->imgHead[1]->isVisible());
    for (int j = 2; j < FrmSelHead::kSlots; ++j)
        EXPECT_FALSE(dialog->imgHead[j]->isVisible()) << j;
    EXPECT_FALSE(dialog->cmdMore[1]->isEnabled());
    EXPECT_TRUE(dialog->cmdMore[0]->isEnabled());
    EXPECT_TRUE(dialog->imgHead[1]->pixmap().toImage() == pictures.picture(29).toImage());

    QTest::mouseClick(dialog->cmdMore[0], Qt::LeftButton);
    EXPECT_EQ(dialog->page(), 0);
    EXPECT_FALSE(dialog->cmdMore[0]->isEnabled());
    EXPECT_TRUE(dialog->cmdMore[1]->isEnabled());

    characters(28);
    EXPECT_FALSE(openHeads()->cmdMore[1]->isEnabled());
}

TEST_F(Choosers, RejectedCharactersLeaveNoGap) {
    characters(30, "file,voice,available\n03.gif,0,0\n");
    auto dialog = openHeads();
    EXPECT_EQ(records.rejectList, std::vector<std::string>{"3"});
    EXPECT_FALSE(dialog->imgHead[3]->isVisible());
    for (int j : {0, 1, 2})
        EXPECT_EQ(dialog->imgHead[j]->pos(), placeOf(j)) << j;
    for (int j = 4; j < FrmSelHead::kSlots; ++j)
        EXPECT_EQ(dialog->imgHead[j]->pos(), placeOf(j - 1)) << j;

    QTest::mouseClick(dialog->imgHead[4], Qt::LeftButton);
    EXPECT_EQ(dialog->selected(), 4);
    EXPECT_TRUE(dialog->imgShow->pixmap().toImage() == pictures.picture(4).toImage());
}

TEST_F(Choosers, TheSelectionOfAnEarlierPageIsStoredByOk) {
    characters(30);
    session.ownHead = "7";
    auto dialog = openHeads();
    EXPECT_EQ(dialog->selected(), 7);
    QTest::mouseClick(dialog->imgHead[3], Qt::LeftButton);
    QTest::keyClick(dialog.get(), Qt::Key_Escape);  // Esc turns the page
    EXPECT_EQ(dialog->page(), 1);
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(session.ownHead, "3");
    EXPECT_EQ(readIniValue(userSettingsPath(home.path()), "User", "head"), "3");

    // Enter presses キャンセル: nothing changes.
    auto again = openHeads();
    QTest::mouseClick(again->imgHead[9], Qt::LeftButton);
    QTest::keyClick(again.get(), Qt::Key_Return);
    EXPECT_EQ(again->result(), QDialog::Rejected);
    EXPECT_EQ(session.ownHead, "3");
}

TEST_F(Choosers, BackgroundsPageThroughAndCancelBringsBackTheOldOne) {
    backgrounds({"a.gif", "b.gif", "c.gif"});
    session.selectedBackground = "jan_taku.gif";
    FrmSelectColor dialog(session, home.path());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "卓背景の選択");
    EXPECT_FALSE(dialog.cmdMore[0]->isEnabled());
    EXPECT_TRUE(dialog.cmdMore[1]->isEnabled());
    for (const char* name : {"a.gif", "b.gif", "c.gif"}) {
        QTest::mouseClick(dialog.cmdMore[1], Qt::LeftButton);
        EXPECT_EQ(session.selectedBackground, name);
    }
    EXPECT_EQ(dialog.index(), 3);
    EXPECT_FALSE(dialog.cmdMore[1]->isEnabled());
    EXPECT_TRUE(dialog.cmdMore[0]->isEnabled());
    EXPECT_FALSE(dialog.imgColor->pixmap().isNull());
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
    EXPECT_EQ(session.selectedBackground, "jan_taku.gif");

    // Opened on a downloaded one: it is shown, both ways are open, and the close box cancels too.
    session.selectedBackground = "b.gif";
    FrmSelectColor second(session, home.path());
    second.show();
    EXPECT_EQ(second.index(), 2);
    EXPECT_TRUE(second.cmdMore[0]->isEnabled() && second.cmdMore[1]->isEnabled());
    QTest::mouseClick(second.cmdMore[0], Qt::LeftButton);
    QTest::mouseClick(second.cmdMore[0], Qt::LeftButton);
    EXPECT_EQ(session.selectedBackground, "jan_taku.gif");
    second.close();
    EXPECT_EQ(session.selectedBackground, "b.gif");

    FrmSelectColor third(session, home.path());
    third.show();
    QTest::mouseClick(third.cmdMore[1], Qt::LeftButton);
    QTest::mouseClick(third.cmdOK, Qt::LeftButton);
    EXPECT_EQ(session.selectedBackground, "c.gif");
}

// The keyboard and a screen reader on the choosers: the dialog has the keyboard, keys go where
// it is, and names and the press action are read as a screen reader reads them.
void activate(QWidget* dialog) {
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
}
void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
}
QString spoken(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}
void pressAction(QWidget* widget) {
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(button->actionInterface(), nullptr);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

TEST_F(Choosers, CharactersAreNamedAndChosenFromTheKeyboardOrAScreenReader) {
    characters(30, "file,voice,available\n03.gif,0,0\n");  // 3 cannot be chosen
    session.soundPerson[1] = '1';
    session.ownHead = "2";
    auto dialog = openHeads();
    activate(dialog.get());
    const auto& slot = dialog->imgHead;
    EXPECT_EQ(QApplication::focusWidget(), slot[2]) << "the keyboard starts on the chosen one";
    EXPECT_EQ(spoken(slot[2]), "キャラクタ 2 女性 選択中");
    EXPECT_EQ(spoken(slot[1]), "キャラクタ 1 男性");
    EXPECT_EQ(spoken(dialog->imgShow), "選択中: キャラクタ 2 女性");

    // The grid is one Tab stop (前のページへ is off on the first page).
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdMore[1]);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), slot[2]);

    // Arrows skip the character left out; Space chooses.
    key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), slot[4]);
    key(Qt::Key_Space);
    EXPECT_EQ(dialog->selected(), 4);
    EXPECT_EQ(spoken(slot[4]), "キャラクタ 4 女性 選択中");
    EXPECT_EQ(spoken(slot[2]), "キャラクタ 2 女性");
    key(Qt::Key_Down);  // slot 4 stands in the fourth column: one row down is slot 9
    EXPECT_EQ(QApplication::focusWidget(), slot[9]);
    key(Qt::Key_Left);
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), slot[2]);
    key(Qt::Key_End);
    EXPECT_EQ(QApplication::focusWidget(), slot[27]);
    key(Qt::Key_Home);
    EXPECT_EQ(QApplication::focusWidget(), slot[0]);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), slot[0]) << "Tab comes back where the arrows left";

    // Page Down turns the page and keeps the keyboard in the grid; a screen reader presses.
    key(Qt::Key_PageDown);
    EXPECT_EQ(dialog->page(), 1);
    EXPECT_EQ(QApplication::focusWidget(), slot[0]);
    EXPECT_EQ(spoken(slot[1]), "キャラクタ 29 女性");
    pressAction(slot[1]);
    EXPECT_EQ(dialog->selected(), 29);
    EXPECT_EQ(QApplication::focusWidget(), slot[1]) << "the keyboard follows the choice";
    EXPECT_EQ(spoken(dialog->imgShow), "選択中: キャラクタ 29 女性");

    // OK reached with Tab takes Enter itself.
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdMore[0]);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdOK);
    key(Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(session.ownHead, "29");
}

TEST_F(Choosers, TheBackgroundPictureSaysWhichItIsAndTurnsWithTheArrows) {
    backgrounds({"a.gif", "b.gif", "c.gif"});
    session.selectedBackground = "b.gif";
    FrmSelectColor dialog(session, home.path());
    activate(&dialog);
    EXPECT_EQ(QApplication::focusWidget(), dialog.imgColor);
    EXPECT_EQ(spoken(dialog.imgColor), "卓背景 3/4 b.gif 選択中");
    key(Qt::Key_Right);
    EXPECT_EQ(spoken(dialog.imgColor), "卓背景 4/4 c.gif 選択中");
    key(Qt::Key_Right);
    EXPECT_EQ(session.selectedBackground, "c.gif") << "no further than the last";
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Left);
    EXPECT_EQ(session.selectedBackground, "jan_taku.gif");
    EXPECT_EQ(spoken(dialog.imgColor), "卓背景 1/4 標準 選択中");
    key(Qt::Key_PageDown);
    EXPECT_EQ(session.selectedBackground, "a.gif");

    // Tab: the picture, the page buttons, OK, キャンセル; OK reached with Tab keeps the choice.
    std::vector<QWidget*> stops;
    for (int i = 0; i < 5; ++i) {
        key(Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(stops, (std::vector<QWidget*>{dialog.cmdMore[0], dialog.cmdMore[1], dialog.cmdOK,
                                            dialog.cmdCancel, dialog.imgColor}));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.cmdOK);
    key(Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(session.selectedBackground, "a.gif");
}

// A loopback HTTP peer that answers each request with `answer`, or stays silent when it is empty.
class Peer {
  public:
    explicit Peer(QByteArray answer) : answer_(std::move(answer)) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    if (!answer_.isEmpty()) socket->write(answer_);
                });
            }
        });
    }
    std::string url() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/data/x.gif";
    }

  private:
    QByteArray answer_;
    QTcpServer server_;
};

QByteArray answer(const QByteArray& status, const QByteArray& body, qint64 length = -1) {
    return "HTTP/1.1 " + status +
           "\r\nContent-Length: " + QByteArray::number(length < 0 ? body.size() : length) +
           "\r\n\r\n" + body;
}

TEST(HttpDownloaderLimits, SlowBigAndFailedAnswersFailWithoutFreezingTheWindows) {
    ensureApplication();
    PumpingPlatform platform;
    HttpDownloader downloader(platform, std::chrono::milliseconds(400), 1000);
    const QByteArray small(900, 'x');
    struct Case {
        const char* name;
        QByteArray answer;
        bool fetched;
    };
    const Case cases[] = {
        {"a whole answer", answer("200 OK", small), true},
        {"no answer within the time", QByteArray(), false},
        {"a declared length above the limit", answer("200 OK", "", 5000), false},
        {"a body that grows above the limit",
         "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(3000, 'y'), false},
        {"an error status", answer("404 Not Found", "not here"), false},
        {"a cut answer", answer("200 OK", "abc", 500), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Peer peer(c.answer);
        int ticks = 0;
        QTimer clock;
        QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
        clock.start(20);
        QElapsedTimer took;
        took.start();
        const std::optional<std::string> bytes = downloader.fetch(peer.url());
        EXPECT_EQ(bytes.has_value(), c.fetched);
        if (c.fetched) {
            EXPECT_EQ(*bytes, small.toStdString());
        }
        EXPECT_LT(took.elapsed(), 5000);
        if (c.answer.isEmpty()) {
            EXPECT_GT(ticks, 5);  // the windows went on while it waited
        }
    }
    EXPECT_FALSE(downloader.fetch("file:///etc/passwd").has_value());
    EXPECT_FALSE(downloader.isPicture("<html>"));
    EXPECT_TRUE(downloader.isPicture(
        readBytes(programDir() / "image" / "newImg" / "change" / "jan_taku.gif")));
}

}  // namespace
}  // namespace quillor::testing
