#pragma once
// An X server of the test's own and real input on it. Xvfb picks a free display number itself
// (-displayfd); xdotool sends XTEST events, which reach the client exactly as a person's mouse
// and keyboard would.

#include <sys/types.h>

#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

namespace quillor::testing {

// This process's environment with a UTF-8 locale, whatever the caller set: the client writes its
// Japanese window titles, and the X tools read them, only under one.
QProcessEnvironment utf8Environment();

class XvfbServer {
  public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when the server did not start.
    const QString& display() const { return display_; }
    static constexpr int width = 1280;
    static constexpr int height = 1024;

  private:
    pid_t pid_ = -1;
    QString display_;
};

class XInput {
  public:
    void click(QPoint at) const;
    void moveTo(QPoint at) const;
    void type(const QString& text) const;
    // Key names as xdotool knows them: "Tab", "ctrl+l".
    void key(const QString& keys) const;
    // Where the visible top-level window whose title matches the pattern (extended regular
    // expression) is on the screen.
    std::optional<QRect> findWindow(const QString& titlePattern) const;

  private:
    QString run(const QStringList& args) const;
};

}  // namespace quillor::testing
