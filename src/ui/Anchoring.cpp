/*
 * Keeps absolutely placed controls at their distances to the parent edges they are anchored to.
 * Anchor records each control's geometry and its parent's size at that moment in the one Anchoring
 * object per parent, which For finds or creates as a direct child of the parent. That object
 * filters the parent's events, and on every resize Fit recomputes each axis from the recorded
 * values alone, so any earlier result is irrelevant.
 */
#include "ui/Anchoring.h"

#include <QEvent>

#include <algorithm>

Anchoring::Anchoring(QWidget* parent) : QObject(parent) {
    // Installed only on the parent, so every event the filter sees comes from that parent widget.
    parent->installEventFilter(this);
}

Anchoring* Anchoring::For(QWidget* parent) {
    // Only direct children count, so an Anchoring belonging to a nested widget is never reused for
    // this parent.
    if (auto* existing = parent->findChild<Anchoring*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new Anchoring(parent);
}

void Anchoring::Anchor(QWidget* control, Qt::Edges edges) {
    QWidget* parent = control->parentWidget();
    Q_ASSERT(parent);
    For(parent)->controls.append({control, edges, control->geometry(), parent->size()});
}

bool Anchoring::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const QSize parentSize = static_cast<QWidget*>(watched)->size();
        for (const Anchored& anchored : controls)
            Apply(anchored, parentSize);
    }
    // The resize is passed on, not consumed.
    return QObject::eventFilter(watched, event);
}

// One axis: a control anchored to the far edge keeps its distance to it; anchored to both
// edges it stretches, otherwise it moves.
static void Fit(int& start, int& length, int designStart, int designLength, int designParent,
                int parent, bool nearEdge, bool farEdge) {
    // With a design parent width of 400 and a control at 300 with a width of 80, farDistance is
    // 20. In a 600-wide parent, the right edge alone moves the control to 500, and left plus right
    // stretch it to 600 - 20 - 300 = 280.
    const int farDistance = designParent - designStart - designLength;
    start = designStart;
    length = designLength;
    // Without the far edge, the design place is kept whatever the near flag says.
    if (!farEdge)
        return;
    if (nearEdge)
        length = std::max(0, parent - farDistance - designStart);
    else
        start = parent - farDistance - designLength;
}

void Anchoring::Apply(const Anchored& anchored, QSize parentSize) const {
    const QRect& design = anchored.designPlace;
    int left, width, top, height;
    Fit(left, width, design.left(), design.width(), anchored.designParentSize.width(),
        parentSize.width(), anchored.edges & Qt::LeftEdge, anchored.edges & Qt::RightEdge);
    Fit(top, height, design.top(), design.height(), anchored.designParentSize.height(),
        parentSize.height(), anchored.edges & Qt::TopEdge, anchored.edges & Qt::BottomEdge);
    // A control destroyed since anchoring leaves a null QPointer, and its entry is skipped.
    if (anchored.control)
        anchored.control->setGeometry(left, top, width, height);
}
