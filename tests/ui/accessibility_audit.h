#pragma once
// A window as a screen reader meets it, read through Qt's accessibility interfaces (the ones the
// desktop's accessibility bridge hands to a screen reader): the controls and pictures shown without
// a name, and the controls a person can use that Tab never reaches.

#include <QAccessible>
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

namespace quillor::testing {

// Roles of the controls a person acts on with the keyboard.
inline bool acted(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Button:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::List:
        case QAccessible::PageTab:
        case QAccessible::Slider:
        case QAccessible::SpinBox:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
            return true;
        default:
            return false;
    }
}

// Roles whose object means nothing to a screen reader without a name: the controls, and the
// pictures, items, links and windows.
inline bool needsName(QAccessible::Role role) {
    switch (role) {
        case QAccessible::ListItem:
        case QAccessible::MenuItem:
        case QAccessible::Graphic:
        case QAccessible::ProgressBar:
        case QAccessible::Link:
        case QAccessible::Dialog:
        case QAccessible::Window:
        case QAccessible::Table:
        case QAccessible::Tree:
            return true;
        default:
            return acted(role);
    }
}

// "role objectName (parent objectName)" of an object, for the failure message.
inline QString describe(QAccessibleInterface* node) {
    QString where;
    for (QAccessibleInterface* up = node; up && where.size() < 200; up = up->parent()) {
        const QObject* object = up->object();
        const QString name = object ? object->objectName() : QString();
        if (!name.isEmpty()) where += (where.isEmpty() ? "" : " in ") + name;
        if (object && object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow())
            break;
    }
    return QString("role %1 %2").arg(static_cast<int>(node->role())).arg(where);
}

inline void collectUnnamed(QAccessibleInterface* node, std::vector<std::string>& out, int depth) {
    if (!node || depth > 40 || node->state().invisible) return;
    if (needsName(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty())
        out.push_back(describe(node).toStdString());
    for (int i = 0; i < node->childCount(); ++i)
        collectUnnamed(node->child(i), out, depth + 1);
}

// Every shown object of `window` that needs a name and has none.
inline std::vector<std::string> unnamedControls(QWidget* window) {
    std::vector<std::string> out;
    collectUnnamed(QAccessible::queryAccessibleInterface(window), out, 0);
    return out;
}

// Gives `window` the keyboard, as a window manager does when the person switches to it.
inline bool activate(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The widgets Tab goes through, starting where the keyboard is, until it comes round again.
inline std::vector<QWidget*> tabStops(QWidget* window) {
    std::vector<QWidget*> stops;
    if (!activate(window)) return stops;
    for (int i = 0; i < 120; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) break;
        if (std::find(stops.begin(), stops.end(), focus) != stops.end() && i > 40) break;
        stops.push_back(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return stops;
}

// Every shown, enabled control of `window` a person acts on that the keyboard never reaches. A
// control of a group (radio buttons, the choices of a grid) counts as reached when Tab reaches
// one of its kind beside it and it takes the keyboard from the arrows.
inline std::vector<std::string> untabbableControls(QWidget* window) {
    const std::vector<QWidget*> stops = tabStops(window);
    const std::set<QWidget*> reached(stops.begin(), stops.end());
    const auto groupReached = [&](QWidget* widget) {
        if (widget->focusPolicy() == Qt::NoFocus || !widget->parentWidget()) return false;
        for (QWidget* stop : stops)
            if (stop->parentWidget() == widget->parentWidget() &&
                stop->metaObject() == widget->metaObject())
                return true;
        return false;
    };
    std::vector<std::string> out;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window || !widget->isVisibleTo(window) || !widget->isEnabled())
            continue;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
        if (!node || !acted(node->role())) continue;
        QWidget* takes = widget->focusProxy() ? widget->focusProxy() : widget;
        if (!reached.count(takes) && !groupReached(widget))
            out.push_back(
                (describe(node) + " '" + node->text(QAccessible::Name) + "'").toStdString());
    }
    return out;
}

}  // namespace quillor::testing
