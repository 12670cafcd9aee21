#include "ui/page_buttons.h"

#include <QKeyEvent>

namespace quillor {

PageButtons makePageButtons(QWidget* dialog) {
    PageButtons b{
        {new QPushButton("前のページへ", dialog), new QPushButton("次のページへ", dialog)},
        new QPushButton("&OK", dialog),
        new QPushButton("キャンセル", dialog)};
    b.cmdMore[0]->setObjectName("cmdMore0");
    b.cmdMore[1]->setObjectName("cmdMore1");
    b.cmdOK->setObjectName("cmdOK");
    b.cmdCancel->setObjectName("cmdCancel");
    for (QPushButton* button : {b.cmdMore[0], b.cmdMore[1], b.cmdOK})
        button->setAutoDefault(false);
    b.cmdCancel->setDefault(true);
    return b;
}

bool escapeTurnsPage(QKeyEvent* event, QPushButton* next) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) return false;
    if (next->isEnabled()) next->click();
    return true;
}

}  // namespace quillor
