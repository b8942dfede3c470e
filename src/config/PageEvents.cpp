/*
 * Routes input-control events to the page event handlers. One edit filter for list edits also
 * passes key presses, and another for table cells does not; both report when the focus enters and
 * leaves a field. Drop-down choices and check box mouse presses go to their own handlers through
 * ControlEvents, which also filters the check boxes.
 */
#include "config/PageEvents.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Focus that moves because of window activation or a popup is not a change of field.
bool IsFieldFocusChange(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

bool EditEventFilter::eventFilter(QObject* watched, QEvent* event) {
    // A widget being destroyed is no longer a QLineEdit here and is left alone.
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (IsFieldFocusChange(event))
            handlers.EditEnter(edit);
        return false;
    case QEvent::FocusOut:
        // Switching pages hides the field before it loses the focus.
        if (IsFieldFocusChange(event) && !handlers.Edit11Exit(edit) && !edit->isVisible())
            handlers.ReturnToField(edit);
        return false;
    case QEvent::KeyPress:
        // Only filters with keys pass key presses, and a true result from the handler swallows the
        // key.
        return withKeys && handlers.Edit11KeyPress(edit, *static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

ControlEvents::ControlEvents(PageEvents& handlers)
    : handlers(handlers), listEdits(handlers, true), tableCells(handlers, false) {}

void ControlEvents::WireListEdit(QLineEdit* edit) {
    edit->installEventFilter(&listEdits);
}

void ControlEvents::WireTableCell(QLineEdit* edit) {
    edit->installEventFilter(&tableCells);
}

void ControlEvents::WireCombo(QComboBox* list) {
    connect(list, &QComboBox::activated, this, [this, list] { handlers.ComboBoxSelect(list); });
}

void ControlEvents::WireCheck(QCheckBox* box) {
    box->installEventFilter(this);
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
    // Presses and double-clicks are reported; the event is never consumed, so the box still
    // toggles as usual.
    const bool pressed =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (pressed)
        if (auto* box = qobject_cast<QCheckBox*>(watched))
            handlers.CheckBoxMouseDown(box);
    return false;
}
