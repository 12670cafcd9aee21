// The image data update through the real windows against quillor-server and the image data set
// the build generated for it.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "ui/frm_sel_head.h"
#include "ui/frm_select_color.h"
#include "ui/frm_splash.h"
#include "ui/image_button.h"
#include "ui/table/frm_playing.h"
#include "ui/table/table_item.h"
#include "ui/table/table_window.h"
#include "ui_fixture.h"
#include "update/image_update.h"

namespace quillor::testing {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kBackgrounds = {"blue.gif", "crimson.gif", "violet.gif",
                                               "wood.gif", "night.gif",   "sakura.gif"};

// What the generated set makes of a client that knew three characters: a voice digit for each new
// one, "2" for character 20 (nobody may choose it) and for 39 (only alice and bob may).
std::string soundPersonAfterUpdate(const std::string& loginId) {
    std::string digits = "010";
    for (int n = 3; n < 40; ++n) {
        const bool open = n != 20 && (n != 39 || loginId == "alice" || loginId == "bob");
        digits += open ? (n % 2 ? '1' : '0') : '2';
    }
    return digits;
}

bool samePicture(const QPixmap& a, const QPixmap& b) {
    return !a.isNull() && !b.isNull() && a.toImage() == b.toImage();
}

QPixmap pictureFile(const fs::path& file) {
    return QPixmap(QString::fromStdString(file.string()));
}

// A home whose image data is older than the server's, with a remembered login id.
void prepareForUpdate(TestHome& home, const std::string& loginId) {
    home.setData("Version", "subVersion", "1");
    home.setUser("User", "LogSave", "1");
    home.setUser("User", "UserNumber", reverseText(loginId));
}

TEST(ImageDataUpdate, AFirstStartAsksFetchesTheSetAndShowsTheMenus) {
    ensureApplication();
    ServerProcess server;  // a new data folder: the generated set, image data version 2
    ASSERT_NE(server.gamePort, 0);
    TestHome home(server.gamePort, server.httpPort);
    prepareForUpdate(home, "carol");
    TestClient c(home.path());
    c.start();

    ASSERT_EQ(c.platform.boxes.size(), 1u);
    EXPECT_EQ(c.platform.boxes[0].title, "データ更新確認");
    EXPECT_EQ(c.platform.boxes[0].text,
              "画像データの更新が可能です｡\r\n今すぐ最新の画像データに更新しますか？");
    EXPECT_EQ(c.platform.boxes[0].icon, MsgIcon::Question);
    EXPECT_EQ(c.platform.boxes[0].buttons, MsgButtons::YesNo);

    const Session& s = c.session();
    const fs::path data = dataListPath(home.path());
    EXPECT_EQ(readIniValue(data, "Version", "subVersion"), "2");
    EXPECT_EQ(s.soundPerson, soundPersonAfterUpdate("carol"));
    EXPECT_EQ(readIniValue(data, "Reg", "soundPerson"), s.soundPerson);
    EXPECT_EQ(s.characterCount, 40);
    EXPECT_EQ(readIniValue(data, "Reg", "rejectHead"), ";20;39");
    EXPECT_EQ(std::vector<std::string>(s.backgroundList.begin(), s.backgroundList.end()),
              kBackgrounds);

    // The files are the server's, byte for byte; the characters carol may not have are not.
    const fs::path folder = downloadFolder(home.path());
    const fs::path served = server.dataDir() / "imagedata";
    EXPECT_EQ(readBytes(folder / "head.csv"), readBytes(served / "head.csv"));
    EXPECT_EQ(readBytes(folder / "bg.conf"), readBytes(served / "bg.conf"));
    for (const std::string& name : kBackgrounds)
        EXPECT_EQ(readBytes(folder / name), readBytes(served / "bg" / name)) << name;
    for (int n = 3; n < 40; ++n) {
        const std::string name = (n < 10 ? "0" : "") + std::to_string(n) + ".gif";
        if (n == 20 || n == 39)
            EXPECT_FALSE(fs::exists(folder / name)) << name;
        else
            EXPECT_EQ(readBytes(folder / name), readBytes(served / "head" / name)) << name;
    }

    // The new characters are in the pictures every window shows, without a restart.
    const CharacterPictures& heads = c.use->imgHeads();
    EXPECT_EQ(heads.count(), 40);
    EXPECT_TRUE(samePicture(heads.picture(33), pictureFile(folder / "33.gif")));
    EXPECT_TRUE(heads.picture(20).isNull());

    EXPECT_TRUE(c.login().mnuBackground->isVisible());
    EXPECT_TRUE(c.login().mnuSelectChara->isVisible());
    ASSERT_NE(c.login().frmSplash, nullptr);
    EXPECT_TRUE(waitFor([&] { return !c.login().frmSplash->isVisible(); }, 3000));

    // The background list reaches the settings with the next save of the login data.
    ASSERT_TRUE(c.reachLobby("carol", "pw-carol"));
    EXPECT_EQ(readIniValue(data, "Reg", "allColor"),
              "jan_taku.gif;blue.gif;crimson.gif;violet.gif;wood.gif;night.gif;sakura.gif;");
}

TEST(ImageDataUpdate, NoQuestionAndNoDownloadWithoutPicturesOrWithTheSameVersion) {
    ensureApplication();
    ServerProcess server;
    ASSERT_NE(server.gamePort, 0);
    struct Case {
        const char* name;
        const char* subVersion;
        const char* soundPerson;
        const char* subVersionAfter;
    };
    for (const Case& c :
         {Case{"two characters", "1", "01", "2"}, Case{"the same version", "2", "010", "2"}}) {
        SCOPED_TRACE(c.name);
        TestHome home(server.gamePort, server.httpPort);
        prepareForUpdate(home, "dave");
        home.setData("Version", "subVersion", c.subVersion);
        home.setData("Reg", "soundPerson", c.soundPerson);
        TestClient client(home.path());
        client.start();
        EXPECT_TRUE(client.platform.boxes.empty());
        EXPECT_EQ(readIniValue(dataListPath(home.path()), "Version", "subVersion"),
                  c.subVersionAfter);
        EXPECT_EQ(client.session().soundPerson, c.soundPerson);
        EXPECT_FALSE(fs::exists(downloadFolder(home.path()) / "bg.conf"));
        EXPECT_FALSE(fs::exists(downloadFolder(home.path()) / "head.csv"));
        EXPECT_EQ(client.login().frmSplash, nullptr);
    }
}

TEST(ImageDataUpdate, ThirteenBackgroundsEmptyTheListAndHideTheMenuEntry) {
    ensureApplication();
    ServerProcess server;
    ASSERT_NE(server.gamePort, 0);
    std::string thirteen;
    for (int i = 1; i <= 13; ++i)
        thirteen += "bg" + std::to_string(i) + ".gif\n";
    writeBytes(server.dataDir() / "imagedata" / "bg.conf", thirteen);
    TestHome home(server.gamePort, server.httpPort);
    prepareForUpdate(home, "erin");
    home.setData("Reg", "allColor", "jan_taku.gif;blue.gif;");
    TestClient c(home.path());
    c.start();
    EXPECT_TRUE(c.session().backgroundList.empty());
    EXPECT_FALSE(c.login().mnuBackground->isVisible());
    EXPECT_FALSE(fs::exists(downloadFolder(home.path()) / "bg1.gif"));
}

// alice chooses a character on the second page and the night background; bob, who got the
// pictures in the same run, sees her character in the lobby's member panel and at the table, and
// alice's table shows the night cloth.
TEST(ImageDataUpdate, TheChosenCharacterReachesOthersAndTheChosenBackgroundTheTable) {
    ensureApplication();
    ServerProcess server(R"({"subVersion": 2, "servers": [{"name": "Test room", "levels": [
        {"name": "beginner", "rate": 0, "start": 1, "end": 10}]}]})",
                         {"--bots-after", "2", "--seed", "11"});
    ASSERT_NE(server.gamePort, 0);
    TestHome homeA(server.gamePort, server.httpPort), homeB(server.gamePort, server.httpPort);
    prepareForUpdate(homeA, "alice");
    prepareForUpdate(homeB, "bob");
    auto alice = std::make_unique<TestClient>(homeA.path());
    auto bob = std::make_unique<TestClient>(homeB.path());
    auto aliceTable = std::make_unique<TableWindow>(*alice->use);
    auto bobTable = std::make_unique<TableWindow>(*bob->use);
    alice->start();
    bob->start();
    ASSERT_EQ(alice->session().characterCount, 40);
    ASSERT_EQ(bob->session().characterCount, 40);

    {
        FrmSelHead dialog(alice->session(), alice->use->imageUpdate(), alice->platform,
                          homeA.path(), alice->use->imgHeads(), &alice->login());
        dialog.show();
        QTest::mouseClick(dialog.cmdMore[1], Qt::LeftButton);
        QTest::mouseClick(dialog.imgHead[5], Qt::LeftButton);  // 28 + 5
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    }
    EXPECT_EQ(alice->session().ownHead, "33");
    {
        FrmSelectColor dialog(alice->session(), homeA.path(), &alice->login());
        dialog.show();
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(dialog.cmdMore[1], Qt::LeftButton);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    }
    EXPECT_EQ(alice->session().selectedBackground, "night.gif");

    ASSERT_TRUE(alice->reachLobby("alice", "pw-alice"));
    ASSERT_TRUE(bob->reachLobby("bob", "pw-bob"));
    auto reserveFirstTable = [](FrmHome& lobby) {
        QListWidget* list = lobby.lvwTables;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QTest::mouseClick(lobby.imgAction[0], Qt::LeftButton, {},
                          lobby.imgAction[0]->rect().center());
    };
    reserveFirstTable(*alice->home());
    ASSERT_TRUE(waitFor([&] { return alice->session().blnBooked; }));
    reserveFirstTable(*bob->home());
    ASSERT_TRUE(waitFor([&] { return bob->session().blnBooked; }));
    const CharacterPictures& bobsHeads = bob->use->imgHeads();
    EXPECT_TRUE(samePicture(bob->home()->imgUFace[0]->pixmap(), bobsHeads.picture(33)));

    FrmPlaying& aliceFrm = aliceTable->frmPlaying();
    FrmPlaying& bobFrm = bobTable->frmPlaying();
    ASSERT_TRUE(waitFor([&] { return aliceFrm.isVisible() && bobFrm.isVisible(); }, 20000))
        << "bots fill the table";
    const int aliceSeat = alice->client.game.mySeatNo - 1;
    EXPECT_EQ(bob->client.game.headNo[aliceSeat], 33);
    EXPECT_TRUE(samePicture(bobFrm.item("imgUAllLoc", aliceSeat)->pixmap(), bobsHeads.picture(33)));
    EXPECT_TRUE(samePicture(aliceFrm.item("Picture1")->pixmap(),
                            pictureFile(downloadFolder(homeA.path()) / "night.gif")));
    EXPECT_FALSE(samePicture(bobFrm.item("Picture1")->pixmap(),
                             pictureFile(downloadFolder(homeB.path()) / "night.gif")));
}

}  // namespace
}  // namespace quillor::testing
