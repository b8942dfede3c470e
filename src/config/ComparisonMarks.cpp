/*
 * Outlines the controls of parameters a comparison marked by filtering their paint events. A mark
 * goes when the model signals that its parameter's modified state changed, and all marks go when
 * Highlight starts again. When the model is cleared the map is only emptied, without touching the
 * widgets.
 */
#include "config/ComparisonMarks.h"

#include "config/ModificationMarks.h"
#include "config/ParameterModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

ComparisonMarks::ComparisonMarks(ParameterModel& model) : model(model) {
    connect(&model, &ParameterModel::ModifiedChanged, this, &ComparisonMarks::Drop);
    // The controls are being destroyed: nothing to repaint.
    connect(&model, &ParameterModel::Cleared, this, [this] { highlighted.clear(); });
}

void ComparisonMarks::Highlight(const std::vector<int32_t>& numbers) {
    DropAll();
    for (int32_t number : numbers) {
        const Parameter* parameter = model.FindParameter(number);
        // Numbers without a parameter or without a control are skipped, so Count can be lower than
        // the number of values given.
        if (!parameter || !parameter->control)
            continue;
        highlighted[number] = parameter->control;
        parameter->control->installEventFilter(this);
        parameter->control->update();
    }
}

bool ComparisonMarks::IsHighlighted(const QWidget* control) const {
    for (const auto& [number, highlightedControl] : highlighted)
        if (highlightedControl == control)
            return true;
    return false;
}

void ComparisonMarks::Drop(int32_t number) {
    const auto found = highlighted.find(number);
    if (found == highlighted.end())
        return;
    found->second->removeEventFilter(this);
    found->second->update();
    highlighted.erase(found);
}

void ComparisonMarks::DropAll() {
    while (!highlighted.empty())
        Drop(highlighted.begin()->first);
}

bool ComparisonMarks::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint)
        return false;
    // The control and the other filters (the tint of a modified control) paint first; the
    // outline goes over them.
    auto* control = static_cast<QWidget*>(watched);
    // The filter is removed while the event is resent, because otherwise sendEvent would come back
    // into this filter. Returning true stops the original event from painting the control a second
    // time.
    control->removeEventFilter(this);
    QCoreApplication::sendEvent(control, event);
    control->installEventFilter(this);
    QPainter painter(control);
    painter.setPen(QPen(Outline(), 2));
    painter.drawRect(TintArea(control).adjusted(1, 1, -1, -1));
    return true;
}
