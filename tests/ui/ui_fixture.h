#pragma once

#include <sys/prctl.h>

#include <csignal>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "shell/client.h"
#include "shell/ini.h"
#include "shell/settings.h"
#include "shell/temp_dir.h"
#include "support/recording_platform.h"
#include "ui/frm_connect.h"
#include "ui/frm_home.h"
#include "ui/frm_use.h"

namespace quillor::testing {

inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

inline std::filesystem::path programDir() {
    const char* dir = std::getenv("QUILLOR_PROGRAM_DIR");
    return dir ? dir : "";
}

// Lets Qt events run until `done` holds or the time is up; answers whether it holds.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The recording platform whose event pump really runs Qt events, so that wait loops end.
class PumpingPlatform : public RecordingPlatform {
  public:
    void letEventsRun() override {
        ++pumpCount;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

// A port on which nothing listens.
inline uint16_t closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    uint16_t port = probe.serverPort();
    probe.close();
    return port;
}

// quillor-server on free loopback ports, with its own data folder; stopped when destroyed.
class ServerProcess {
  public:
    // `configJson` becomes the server's server.json when given; `extra` options follow the
    // defaults (bots off), so a later --bots-after wins.
    explicit ServerProcess(const std::string& configJson = "", const QStringList& extra = {}) {
        if (!configJson.empty()) writeBytes(data_ / "server.json", configJson);
        process_.setProgram(QString::fromStdString((programDir() / "quillor-server").string()));
        process_.setArguments(QStringList{"--data", QString::fromStdString(data_.path().string()),
                                          "--host", "127.0.0.1", "--game-port", "0", "--http-port",
                                          "0", "--bots-after", "0", "--log-level", "error"} +
                              extra);
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        // The server goes with the test, even when the test is killed.
        process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process_.start();
        QRegularExpression game("game server listening on [0-9.]+:(\\d+)");
        QRegularExpression http("account service listening on [0-9.]+:(\\d+)");
        QString out;
        QElapsedTimer timer;
        timer.start();
        while ((gamePort == 0 || httpPort == 0) && timer.elapsed() < 15000) {
            process_.waitForReadyRead(200);
            out += QString::fromUtf8(process_.readAllStandardOutput());
            if (auto m = game.match(out); m.hasMatch()) gamePort = m.captured(1).toUShort();
            if (auto m = http.match(out); m.hasMatch()) httpPort = m.captured(1).toUShort();
        }
    }
    ~ServerProcess() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    uint16_t gamePort = 0;
    uint16_t httpPort = 0;
    // The server's data folder; its image data may be changed while it runs.
    const std::filesystem::path& dataDir() const { return data_.path(); }

  private:
    TempDir data_;
    QProcess process_;
};

// A program directory with the shipped settings pointed at the given ports, and the built
// pictures and sounds.
class TestHome {
  public:
    TestHome(uint16_t gamePort, uint16_t httpPort) {
        namespace fs = std::filesystem;
        fs::create_directories(dir_ / "conf");
        for (const char* file : {"mjlist.ini", "zorvat.ini", "server1level.ini"})
            fs::copy_file(programDir() / "conf" / file, dir_ / "conf" / file);
        fs::permissions(dir_ / "conf" / "zorvat.ini",
                        fs::perms::owner_read | fs::perms::owner_write);
        if (fs::exists(programDir() / "sound"))
            fs::create_directory_symlink(programDir() / "sound", dir_ / "sound");
        // The pictures are shared with the build, except the download folder: the image data
        // update writes there.
        linkAllBut(programDir() / "image", dir_ / "image", "newImg");
        linkAllBut(programDir() / "image" / "newImg", dir_ / "image" / "newImg", "change");
        if (fs::exists(programDir() / "image" / "newImg" / "change"))
            fs::copy(programDir() / "image" / "newImg" / "change",
                     dir_ / "image" / "newImg" / "change", fs::copy_options::recursive);
        const std::string account = "http://127.0.0.1:" + std::to_string(httpPort);
        setData("IPLIST", "1PORT", std::to_string(gamePort));
        setData("Reg", "HttpPath", account + "/mjservlet/mjsrv");
        setData("Reg", "RegPath", account + "/register");
        setData("banner", "image", account + "/data/banner.gif");
        setData("banner", "imageS", account + "/data/banner_s.gif");
        setData("Reg", "deskconf", account + "/data/bg.conf");
        setData("Reg", "charconf", account + "/data/head.csv");
        setData("Reg", "storePath", account + "/data/");
        // The image data counts as current: only a test that lowers it sees the update.
        setData("Version", "subVersion", "255");
    }
    void setData(const char* section, const char* key, const std::string& value) {
        writeIniValue(dataListPath(dir_.path()), section, key, value);
    }
    void setUser(const char* section, const char* key, const std::string& value) {
        writeUserSetting(dir_.path(), section, key, value);
    }
    std::optional<std::string> user(const char* section, const char* key) const {
        return readIniValue(userSettingsPath(dir_.path()), section, key);
    }
    const std::filesystem::path& path() const { return dir_.path(); }

  private:
    static void linkAllBut(const std::filesystem::path& from, const std::filesystem::path& to,
                           const std::string& except) {
        namespace fs = std::filesystem;
        fs::create_directories(to);
        if (!fs::exists(from)) return;
        for (const fs::directory_entry& entry : fs::directory_iterator(from))
            if (entry.path().filename() != except)
                fs::create_symlink(entry.path(), to / entry.path().filename());
    }

    TempDir dir_;
};

// One running client: records, platform fake and the hidden window with its windows.
struct TestClient {
    explicit TestClient(const std::filesystem::path& home) {
        ensureApplication();
        client.programDir = home;
        readSettingsFiles(client.session, home);
        use = std::make_unique<FrmUse>(client, platform);
    }
    void start() { use->startUp(); }
    FrmConnect& login() { return *use->frmConnect(); }
    FrmHome* home() { return use->frmHome(); }
    Session& session() { return client.session; }

    // Types the login data and presses Start.
    void pressStart(const std::string& id, const std::string& password) {
        login().txtUserID->setText(QString::fromStdString(id));
        login().txtPassword->setText(QString::fromStdString(password));
        login().start();
    }
    bool reachLobby(const std::string& id, const std::string& password) {
        pressStart(id, password);
        return waitFor([&] { return home() != nullptr && home()->isVisible(); });
    }

    Client client;
    PumpingPlatform platform;
    std::unique_ptr<FrmUse> use;
};

}  // namespace quillor::testing
