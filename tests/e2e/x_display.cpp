#include "e2e/x_display.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <chrono>
#include <string>
#include <thread>

namespace quillor::testing {

XvfbServer::XvfbServer() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const char* argv[] = {"Xvfb",         "-displayfd", "1",   "-screen",  "0",
                          screen.c_str(), "-nolisten",  "tcp", "-noreset", nullptr};
    pid_ = fork();
    if (pid_ == 0) {
        // The server goes with the test, even when the test is killed.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Xvfb writes the display number it chose to descriptor 1, which is our pipe.
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execvp("Xvfb", const_cast<char**>(argv));
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid_ < 0) {
        close(pipeFds[0]);
        return;
    }
    std::string number;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(pipeFds[0]);
    if (!number.empty()) display_ = ":" + QString::fromStdString(number);
}

XvfbServer::~XvfbServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

QProcessEnvironment utf8Environment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    return env;
}

QString XInput::run(const QStringList& args) const {
    QProcess tool;
    tool.setProcessEnvironment(utf8Environment());
    tool.start("xdotool", args);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The X server takes requests in order, so the button goes down where the pointer was moved to.
// (--sync is not used: it waits for a motion that never comes when the pointer is there already.)
void XInput::moveTo(QPoint at) const {
    run({"mousemove", QString::number(at.x()), QString::number(at.y())});
}

void XInput::click(QPoint at) const {
    run({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void XInput::type(const QString& text) const {
    run({"type", "--delay", "20", text});
}

void XInput::key(const QString& keys) const {
    run({"key", keys});
}

std::optional<QRect> XInput::findWindow(const QString& titlePattern) const {
    const QStringList ids =
        run({"search", "--onlyvisible", "--name", titlePattern}).split('\n', Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        const QString shell = run({"getwindowgeometry", "--shell", id});
        QRect rect;
        for (const QString& line : shell.split('\n', Qt::SkipEmptyParts)) {
            const QString value = line.section('=', 1);
            if (line.startsWith("X=")) rect.moveLeft(value.toInt());
            if (line.startsWith("Y=")) rect.moveTop(value.toInt());
            if (line.startsWith("WIDTH=")) rect.setWidth(value.toInt());
            if (line.startsWith("HEIGHT=")) rect.setHeight(value.toInt());
        }
        if (rect.width() > 1 && rect.height() > 1) return rect;
    }
    return std::nullopt;
}

}  // namespace quillor::testing
