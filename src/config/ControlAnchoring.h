#pragma once
// Anchoring for absolutely placed controls: a control anchored to its parent's right (bottom)
// edge keeps its distance to that edge when the parent is resized, by growing when it is also
// anchored left (top), or by moving when it is not.
#include <QFlags>

class QWidget;

enum class AnchorEdge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(AnchorEdges, AnchorEdge)
Q_DECLARE_OPERATORS_FOR_FLAGS(AnchorEdges)

// Anchors the control as it stands now against its parent's current size.
void Anchor(QWidget* control, AnchorEdges edges);
