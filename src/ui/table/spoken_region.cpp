#include "ui/table/spoken_region.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace quillor {
namespace {

class SpokenRegionAccessible : public QAccessibleWidget {
  public:
    explicit SpokenRegionAccessible(SpokenRegion* region)
        : QAccessibleWidget(region, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<SpokenRegion*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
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
    text_ = text;
    if (!QAccessible::isActive()) return;
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

}  // namespace quillor
