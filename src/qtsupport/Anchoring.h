#pragma once
// Edge anchoring for absolutely placed controls: a control anchored to its parent's right
// (bottom) edge keeps its distance to that edge when the parent is resized, by growing when it
// is also anchored left (top), or by moving when it is not. Left and top stay put by default.
#include <Qt>

class QWidget;

// Anchors the control as it stands now against its parent's current size. Code may move or
// resize the control later (alignment, scrolling): the next resize starts from that geometry.
void Anchor(QWidget* control, Qt::Edges edges);
