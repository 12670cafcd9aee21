#include "ui/table/spoken_region.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace quillor {
namespace {

// A notification whose text is the last announcement: a change of it reaches a screen reader as
// the text inserted, so every announcement arrives whole, however fast the next follows.
class SpokenRegionAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit SpokenRegionAccessible(SpokenRegion* region)
        : QAccessibleWidget(region, QAccessible::Notification) {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return said();
        return QAccessibleWidget::text(t);
    }

    // The text interface: read-only, no selection, no caret.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return said().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(said().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

  private:
    const QString& said() const { return static_cast<SpokenRegion*>(widget())->text(); }
};

QAccessibleInterface* spokenRegionFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("quillor::SpokenRegion") && object && object->isWidgetType())
        return new SpokenRegionAccessible(static_cast<SpokenRegion*>(object));
    return nullptr;
}

}  // namespace

SpokenRegion::SpokenRegion(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(spokenRegionFactory);
        return true;
    }();
    (void)installed;
    setObjectName("lblSpoken");
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(1, 1);
}

void SpokenRegion::say(const QString& text) {
    const QString before = text_;
    text_ = text;
    if (!QAccessible::isActive()) return;
    QAccessibleTextUpdateEvent replaced(this, 0, before, text);
    QAccessible::updateAccessibility(&replaced);
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace quillor
