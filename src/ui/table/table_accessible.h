#pragma once
// The drawn table to a screen reader: the playing area's places that a person can press or read
// (the own hand's tiles, the action buttons, the next-hand button, the option switches, the result
// windows) as accessible children of the playing area, with names, roles and a press action.

#include <QAccessible>
#include <QString>
#include <functional>

class QGraphicsItem;
class QGraphicsView;

namespace quillor {

struct AccessiblePlace {
    QGraphicsItem* item = nullptr;  // shown or hidden with the place
    QAccessible::Role role = QAccessible::Button;
    std::function<QString()> name;
    std::function<void()> press;    // none: read only
    std::function<bool()> checked;  // for a switch
};

// Makes the places of `view` (the playing area) known to screen readers. The places live as long
// as the view.
void exposePlaces(QGraphicsView* view, std::vector<AccessiblePlace> places);

}  // namespace quillor
