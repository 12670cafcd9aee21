#pragma once

#include <QString>
#include <QWidget>

namespace quillor {

// Where the table's announcements reach a screen reader: an accessible notification whose name is
// the last announcement. Each new text is sent as a name change and as the notification being
// shown, which screen readers speak whatever has the focus. It draws nothing.
class SpokenRegion : public QWidget {
    Q_OBJECT

  public:
    explicit SpokenRegion(QWidget* parent);

    void say(const QString& text);
    const QString& text() const { return text_; }

  private:
    QString text_;
};

}  // namespace quillor
