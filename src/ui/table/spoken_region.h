#pragma once

#include <QString>
#include <QWidget>

namespace quillor {

// Where the table's announcements reach a screen reader: an accessible notification whose name and
// text are the last announcement. Each new text is sent as the text replaced, as a name change and
// as the notification being shown, which screen readers speak wherever the focus is. It draws
// nothing.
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
