#include "qtsupport/Anchoring.h"

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

const char anchorsProperty[] = "korvanAnchors";

// One axis of a resize: anchored to the far edge only, the control moves with it; anchored to
// both edges, it stretches.
void Follow(int& start, int& length, int delta, bool nearEdge, bool farEdge) {
    if (delta == 0 || !farEdge)
        return;
    if (nearEdge)
        length += delta;
    else
        start += delta;
}

// One per parent: follows the parent's resizes and moves its anchored children. Each child
// remembers the parent size it was last fitted to, so resizes delivered late (a hidden parent
// gets its resize event when shown) are still applied exactly once. The intended geometry may
// be narrower than nothing while the parent is small; it is kept so that growing again restores
// the control exactly.
class ParentAnchors : public QObject {
public:
    explicit ParentAnchors(QWidget* parent) : QObject(parent), parent(parent) {
        parent->installEventFilter(this);
    }

    void Add(QWidget* control, Qt::Edges edges) {
        anchored.push_back(
            {control, edges, parent->size(), control->geometry(), control->geometry()});
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent && event->type() == QEvent::Resize)
            FitChildren();
        return false;
    }

private:
    struct Entry {
        QPointer<QWidget> control;
        Qt::Edges edges;
        QSize fittedTo;
        QRect intended; // may have a negative size
        QRect applied;  // what was last given to the control
    };

    void FitChildren() {
        const QSize size = parent->size();
        for (Entry& entry : anchored) {
            if (!entry.control || entry.fittedTo == size)
                continue;
            // Code placed the control itself since the last fit: that is the new starting point.
            if (entry.control->geometry() != entry.applied)
                entry.intended = entry.control->geometry();
            Fit(entry, size);
        }
    }

    static void Fit(Entry& entry, QSize size) {
        int left = entry.intended.x(), width = entry.intended.width();
        int top = entry.intended.y(), height = entry.intended.height();
        Follow(left, width, size.width() - entry.fittedTo.width(),
               entry.edges.testFlag(Qt::LeftEdge), entry.edges.testFlag(Qt::RightEdge));
        Follow(top, height, size.height() - entry.fittedTo.height(),
               entry.edges.testFlag(Qt::TopEdge), entry.edges.testFlag(Qt::BottomEdge));
        entry.intended = QRect(left, top, width, height);
        entry.fittedTo = size;
        entry.control->setGeometry(left, top, std::max(0, width), std::max(0, height));
        entry.applied = entry.control->geometry();
    }

    QWidget* parent;
    std::vector<Entry> anchored;
};

ParentAnchors* AnchorsOf(QWidget* parent) {
    if (auto* anchors = parent->property(anchorsProperty).value<QObject*>())
        return static_cast<ParentAnchors*>(anchors);
    auto* created = new ParentAnchors(parent);
    parent->setProperty(anchorsProperty, QVariant::fromValue<QObject*>(created));
    return created;
}

} // namespace

void Anchor(QWidget* control, Qt::Edges edges) {
    QWidget* parent = control->parentWidget();
    if (!parent || !(edges & (Qt::RightEdge | Qt::BottomEdge)))
        return;
    AnchorsOf(parent)->Add(control, edges);
}
