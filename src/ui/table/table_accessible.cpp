#include "ui/table/table_accessible.h"

#include <QAccessibleWidget>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPointer>
#include <memory>
#include <vector>

namespace quillor {
namespace {

// The places of each exposed view, kept with the view.
const char* const kPlacesProperty = "quillorAccessiblePlaces";

class PlaceAccessible;

struct Places : QObject {
    std::vector<AccessiblePlace> places;
    std::vector<QAccessible::Id> ids;  // one registered interface per place
};

Places* placesOf(QObject* view) {
    return view ? view->findChild<Places*>(kPlacesProperty, Qt::FindDirectChildrenOnly) : nullptr;
}

class PlaceAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    PlaceAccessible(QGraphicsView* view, std::size_t index) : view_(view), index_(index) {}

    bool isValid() const override { return view_ && placesOf(view_.data()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(view_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        const AccessiblePlace* p = place();
        if (t != QAccessible::Name || !p || !p->name) return {};
        return p->name();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const AccessiblePlace* p = place();
        if (!p || !view_) return {};
        const QRect inView = view_->mapFromScene(p->item->sceneBoundingRect()).boundingRect();
        return QRect(view_->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }
    QAccessible::Role role() const override {
        const AccessiblePlace* p = place();
        return p ? p->role : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State st;
        const AccessiblePlace* p = place();
        if (!p || !p->item->isVisible()) st.invisible = true;
        if (p && p->checked) {
            st.checkable = true;
            st.checked = p->checked();
        }
        return st;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        const AccessiblePlace* p = place();
        if (type == QAccessible::ActionInterface && p && p->press)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        const AccessiblePlace* p = place();
        if (name == pressAction() && p && p->press && p->item->isVisible()) p->press();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    const AccessiblePlace* place() const {
        Places* all = placesOf(view_.data());
        return all && index_ < all->places.size() ? &all->places[index_] : nullptr;
    }

    QPointer<QGraphicsView> view_;
    std::size_t index_;
};

// The playing area: its own children (the viewport) and then the places now shown.
class PlayingAreaAccessible : public QAccessibleWidget {
  public:
    explicit PlayingAreaAccessible(QGraphicsView* view)
        : QAccessibleWidget(view, QAccessible::Pane) {}

    int childCount() const override { return static_cast<int>(shown().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<std::size_t> now = shown();
        Places* all = placesOf(widget());
        if (index < 0 || index >= static_cast<int>(now.size()) || !all) return nullptr;
        return QAccessible::accessibleInterface(all->ids[now[static_cast<std::size_t>(index)]]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<std::size_t> now = shown();
        Places* all = placesOf(widget());
        if (!all) return -1;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (QAccessible::accessibleInterface(all->ids[now[i]]) == child)
                return static_cast<int>(i);
        return -1;
    }

  private:
    std::vector<std::size_t> shown() const {
        std::vector<std::size_t> out;
        if (Places* all = placesOf(widget()))
            for (std::size_t i = 0; i < all->places.size(); ++i)
                if (all->places[i].item->isVisible()) out.push_back(i);
        return out;
    }
};

QAccessibleInterface* playingAreaFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QGraphicsView") && placesOf(object))
        return new PlayingAreaAccessible(static_cast<QGraphicsView*>(object));
    return nullptr;
}

}  // namespace

void exposePlaces(QGraphicsView* view, std::vector<AccessiblePlace> places) {
    static const bool installed = [] {
        QAccessible::installFactory(playingAreaFactory);
        return true;
    }();
    (void)installed;
    auto* kept = new Places;
    kept->setObjectName(kPlacesProperty);
    kept->places = std::move(places);
    for (std::size_t i = 0; i < kept->places.size(); ++i)
        kept->ids.push_back(QAccessible::registerAccessibleInterface(new PlaceAccessible(view, i)));
    QObject::connect(kept, &QObject::destroyed, [ids = kept->ids] {
        for (QAccessible::Id id : ids)
            QAccessible::deleteAccessibleInterface(id);
    });
    kept->setParent(view);
    // An interface made for the view before it had places (a name set while it was built) would
    // stay cached: drop it, so the next question makes the one that shows the places.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(view))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace quillor
