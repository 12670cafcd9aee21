// The real client on a desktop of the test's own (Xvfb, a D-Bus session, the AT-SPI bus a screen
// reader uses), played by blind_player.py, which sees nothing but the accessibility tree
// and the table's announcements, read from outside the program through pyatspi as a screen reader
// reads them: the login window's controls by name and role, Start pressed through its action, the
// lobby's table list, the own hand on the reading key, and a whole game against the server's bots
// until the final standings and back to the lobby.
#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <cstdio>

#include "e2e/x_display.h"
#include "ui/ui_fixture.h"

namespace quillor::testing {
namespace {

constexpr const char* kConfig = R"({"servers": [{"name": "Test room", "levels": [
    {"name": "beginner", "rate": 0, "start": 1, "end": 10}]}]})";

// A program of the desktop that goes with the test, even when the test is killed.
class Helper {
  public:
    Helper(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        process_.start(program, args);
        process_.waitForStarted(10000);
    }
    ~Helper() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    QProcess& process() { return process_; }

  private:
    QProcess process_;
};

// A D-Bus session bus of the test's own; its address, empty when it did not start.
QString startSessionBus(std::unique_ptr<Helper>& bus, const QProcessEnvironment& env) {
    bus = std::make_unique<Helper>("/usr/bin/dbus-daemon",
                                   QStringList{"--session", "--nofork", "--print-address=1"}, env);
    QString address;
    QElapsedTimer timer;
    timer.start();
    while (!address.contains('\n') && timer.elapsed() < 10000) {
        bus->process().waitForReadyRead(200);
        address += QString::fromUtf8(bus->process().readAll());
    }
    return address.section('\n', 0, 0).trimmed();
}

// Tells the desktop that a screen reader runs, as a screen reader does when it starts; the
// accessibility bus answers once its launcher is up.
bool announceScreenReader(const QProcessEnvironment& env) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 15000) {
        QProcess send;
        send.setProcessEnvironment(env);
        send.start("/usr/bin/dbus-send",
                   {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                    "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                    "string:ScreenReaderEnabled", "variant:boolean:true"});
        if (send.waitForFinished(5000) && send.exitCode() == 0) return true;
        QThread::msleep(200);
    }
    return false;
}

TEST(BlindPlayer, LogInReserveReadTheHandAndPlayAWholeGameFromTheAccessibilityTreeAlone) {
    int argc = 1;
    char name[] = "blind_player_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    XvfbServer xvfb;
    ASSERT_FALSE(xvfb.display().isEmpty()) << "Xvfb did not start";
    TempDir runtime;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms::owner_all);
    QProcessEnvironment env = utf8Environment();
    env.insert("DISPLAY", xvfb.display());
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.remove("QUILLOR_HOME");
    // The driver finds xdotool on the PATH, which a bare environment does not have.
    if (env.value("PATH").isEmpty()) env.insert("PATH", "/usr/local/bin:/usr/bin:/bin");

    std::unique_ptr<Helper> bus;
    const QString address = startSessionBus(bus, env);
    ASSERT_FALSE(address.isEmpty()) << "dbus-daemon did not start";
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    Helper atspi("/usr/libexec/at-spi-bus-launcher", {"--launch-immediately"}, env);
    ASSERT_TRUE(announceScreenReader(env)) << "the accessibility bus did not come up";

    ServerProcess server(kConfig, {"--bots-after", "1", "--bot-delay", "0-0", "--seed", "11"});
    ASSERT_NE(server.gamePort, 0) << "quillor-server did not start";
    TestHome home(server.gamePort, server.httpPort);
    QProcessEnvironment clientEnv = env;
    clientEnv.insert("QT_QPA_PLATFORM", "xcb");
    Helper client(QString::fromStdString((programDir() / "quillor").string()),
                  {"--home", QString::fromStdString(home.path().string())}, clientEnv);
    ASSERT_EQ(client.process().state(), QProcess::Running);

    const char* source = std::getenv("QUILLOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const QString driver = QString(source) + "/tests/e2e/blind_player.py";
    Helper reader("/usr/bin/python3", {driver, "sr-player", "pw-sr-player"}, env);
    QString said;
    QElapsedTimer timer;
    timer.start();
    while (reader.process().state() != QProcess::NotRunning && timer.elapsed() < 800000) {
        reader.process().waitForReadyRead(500);
        const QByteArray out = reader.process().readAll();
        std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
        std::fflush(stdout);
        said += QString::fromUtf8(out);
    }
    said += QString::fromUtf8(reader.process().readAll());
    ASSERT_EQ(reader.process().state(), QProcess::NotRunning) << "the driver did not finish";
    EXPECT_EQ(reader.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(reader.process().exitCode(), 0)
        << "checks failed (FAIL lines above); client output:\n"
        << client.process().readAll().toStdString();
    EXPECT_TRUE(said.contains("0 failed"));
}

}  // namespace
}  // namespace quillor::testing
