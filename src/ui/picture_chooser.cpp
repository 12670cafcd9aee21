#include "ui/picture_chooser.h"

#include <QKeyEvent>
#include <QLabel>

namespace quillor {

PictureChooser::PictureChooser(const char* name, const QString& title, QWidget* parent)
    : QDialog(parent),
      cmdMore{new QPushButton("前のページへ", this), new QPushButton("次のページへ", this)},
      cmdOK(new QPushButton("&OK", this)),
      cmdCancel(new QPushButton("キャンセル", this)) {
    setObjectName(name);
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    cmdMore[0]->setObjectName("cmdMore0");
    cmdMore[1]->setObjectName("cmdMore1");
    cmdOK->setObjectName("cmdOK");
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setDefault(true);
}

QLabel* PictureChooser::makePicture(const char* name, QSize size) {
    auto* picture = new QLabel(this);
    picture->setObjectName(name);
    picture->setScaledContents(true);
    picture->setFixedSize(size);
    picture->setFrameShape(QFrame::StyledPanel);
    return picture;
}

void PictureChooser::orderTabs(const std::vector<QWidget*>& choices) {
    std::vector<QWidget*> chain = choices;
    chain.insert(chain.end(), {cmdMore[0], cmdMore[1], cmdOK, cmdCancel});
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

void PictureChooser::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (cmdMore[1]->isEnabled()) cmdMore[1]->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace quillor
