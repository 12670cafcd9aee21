#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace quillor::testing {

// The one application object of the net tests, made by whichever test needs it first.
inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "net_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Lets Qt events run until `done` holds or the time is up; answers whether it holds.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Lets Qt events run for a while: long enough for loopback bytes to arrive.
inline void settle(int milliseconds = 50) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace quillor::testing
