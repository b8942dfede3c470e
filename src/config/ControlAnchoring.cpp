/*
 * Keeps absolutely placed controls at their distance from the right and bottom edges of their
 * parent. Anchor registers a control with its parent's single ParentAnchors object, which is found
 * or created through a dynamic property. That object filters the parent's resize events. For each
 * registered control not yet fitted to the new size, it grows or moves the control by the size
 * difference along each axis.
 */
#include "config/ControlAnchoring.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace {

// The dynamic property on the parent that holds its ParentAnchors, so anchoring a second sibling
// reuses the same object instead of adding another filter.
const char anchorsProperty[] = "korvanAnchors";

// One per parent: follows the parent's resizes and moves its anchored children. Each child
// remembers the parent size it was last fitted to, so resizes delivered late (a hidden parent
// gets its resize event when shown) are still applied exactly once.
class ParentAnchors : public QObject {
public:
    explicit ParentAnchors(QWidget* parent) : QObject(parent), parent(parent) {
        parent->installEventFilter(this);
    }

    void Add(QWidget* control, AnchorEdges edges) {
        anchored.push_back({control, edges, parent->size()});
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent && event->type() == QEvent::Resize)
            FitChildren();
        // Resize events are only observed, never consumed, so the parent still handles them as
        // usual.
        return false;
    }

private:
    struct Entry {
        QPointer<QWidget> control;
        AnchorEdges edges;
        QSize fittedTo;
    };

    void FitChildren() {
        const QSize size = parent->size();
        for (Entry& entry : anchored) {
            // Controls already destroyed are skipped through QPointer, and one already fitted to
            // this size has nothing left to change.
            if (!entry.control || entry.fittedTo == size)
                continue;
            QRect geometry = entry.control->geometry();
            Stretch(geometry, size.width() - entry.fittedTo.width(), entry.edges, AnchorEdge::Left,
                    AnchorEdge::Right, true);
            Stretch(geometry, size.height() - entry.fittedTo.height(), entry.edges, AnchorEdge::Top,
                    AnchorEdge::Bottom, false);
            entry.control->setGeometry(geometry);
            entry.fittedTo = size;
        }
    }

    static void Stretch(QRect& geometry, int delta, AnchorEdges edges, AnchorEdge nearEdge,
                        AnchorEdge farEdge, bool horizontal) {
        // Only a far-edge anchor reacts. Example: the parent width goes from 400 to 450, so delta
        // is 50. A control anchored Left and Right with width 100 becomes 150 wide; one anchored
        // Right only moves from x 300 to 350.
        if (delta == 0 || !edges.testFlag(farEdge))
            return;
        if (edges.testFlag(nearEdge)) {
            if (horizontal)
                geometry.setWidth(geometry.width() + delta);
            else
                geometry.setHeight(geometry.height() + delta);
        } else {
            geometry.translate(horizontal ? delta : 0, horizontal ? 0 : delta);
        }
    }

    QWidget* parent;
    std::vector<Entry> anchored;
};

ParentAnchors* AnchorsOf(QWidget* parent) {
    auto* anchors = qobject_cast<QObject*>(parent->property(anchorsProperty).value<QObject*>());
    if (anchors)
        return static_cast<ParentAnchors*>(anchors);
    // Parented to the widget, so it is deleted together with it.
    auto* created = new ParentAnchors(parent);
    parent->setProperty(anchorsProperty, QVariant::fromValue<QObject*>(created));
    return created;
}

} // namespace

void Anchor(QWidget* control, AnchorEdges edges) {
    QWidget* parent = control->parentWidget();
    // Without a right or bottom anchor no resize would ever change the control, so it is not
    // registered at all.
    if (!parent || !(edges & (AnchorEdge::Right | AnchorEdge::Bottom)))
        return;
    AnchorsOf(parent)->Add(control, edges);
}
