#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace quillor::assets {

struct SheetItem {
    QString path;  // relative path, shown under the picture
    QImage image;
};

// One picture showing every item, grouped by folder, each labelled with its file name.
QImage makeContactSheet(const std::vector<SheetItem>& items);

}  // namespace quillor::assets
