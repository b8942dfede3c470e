#include "qtsupport/WheelWithFocus.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

namespace {

class WheelOnlyWithFocus : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* control = static_cast<QWidget*>(watched);
        // A scroll box's wheel arrives at its viewport, whose owner holds the focus.
        const QWidget* focused = QApplication::focusWidget();
        if (focused && (focused == control || focused->isAncestorOf(control)))
            return false;
        if (QWidget* window = control->window(); window != control)
            ForwardToWindow(window, *static_cast<QWheelEvent*>(event));
        return true;
    }

private:
    // Qt passes only the platform's own wheel events on to parents, so the window gets a copy.
    static void ForwardToWindow(QWidget* window, const QWheelEvent& wheel) {
        QWheelEvent forwarded(window->mapFromGlobal(wheel.globalPosition()), wheel.globalPosition(),
                              wheel.pixelDelta(), wheel.angleDelta(), wheel.buttons(),
                              wheel.modifiers(), wheel.phase(), wheel.inverted(), wheel.source());
        QCoreApplication::sendEvent(window, &forwarded);
    }
};

WheelOnlyWithFocus& Filter() {
    static WheelOnlyWithFocus filter;
    return filter;
}

} // namespace

void TakeWheelOnlyWithFocus(QWidget* control) {
    // With wheel focus Qt would give the control the focus before the filter sees the wheel.
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(&Filter());
    if (auto* scrollBox = qobject_cast<QAbstractScrollArea*>(control))
        scrollBox->viewport()->installEventFilter(&Filter());
}
