#pragma once
// Edge anchoring for absolutely placed controls: an anchored control keeps its distances to the
// parent's edges it is anchored to when the parent is resized (left and top stay put by default).
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVector>
#include <QWidget>

class Anchoring : public QObject {
    Q_OBJECT

public:
    // Anchors the control to the given edges of its parent. The distances are taken from the
    // control's current geometry and the parent's current size, so place both first.
    static void Anchor(QWidget* control, Qt::Edges edges);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Anchored {
        QPointer<QWidget> control;
        Qt::Edges edges;
        QRect designPlace;
        QSize designParentSize;
    };

    explicit Anchoring(QWidget* parent);
    void Apply(const Anchored& anchored, QSize parentSize) const;
    static Anchoring* For(QWidget* parent);

    QVector<Anchored> controls;
};
