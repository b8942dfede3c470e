/*
 * Fills a row of two labels on the header. OriginText turns a ValuesOrigin into a caption, and
 * PagesStateView refreshes both labels whenever the parameter model reports a change to its
 * modified set, a clearing or a new origin. The session's batch signals hide the row while a batch
 * runs and show it again when the batch finishes or the session ends.
 */
#include "ui/PagesStateView.h"

#include "config/ParameterModel.h"
#include "qtsupport/Anchoring.h"
#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "ui/HeaderPanel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// Where the row sits, in the header's coordinates; it is anchored to the top and right, so it
// moves with the header's right edge.
constexpr QRect RowPlace(663, 126, 340, 20);
constexpr int LongestFileName = 40;

// Longer names keep their first 39 characters plus an ellipsis, so the result is at most 40
// characters: a 45-character name becomes 39 characters and "…".
QString Shortened(const QString& text) {
    return text.size() <= LongestFileName ? text : text.left(LongestFileName - 1) + u'…';
}

} // namespace

QString OriginText(const ValuesOrigin& origin) {
    const QString detail = ToQString(origin.detail);
    switch (origin.source) {
    case ValuesOrigin::Source::Device:
        return detail.isEmpty() ? QStringLiteral("Значения: из устройства")
                                : QStringLiteral("Значения: из устройства № %1").arg(detail);
    case ValuesOrigin::Source::File:
        return QStringLiteral("Значения: из файла %1").arg(Shortened(detail));
    case ValuesOrigin::Source::FactorySettings:
        return QStringLiteral("Значения: заводские настройки %1").arg(detail);
    case ValuesOrigin::Source::LastSettings:
        return QStringLiteral("Значения: сохранённые страницы (%1)").arg(detail);
    case ValuesOrigin::Source::NotRead:
        break;
    }
    return QStringLiteral("Значения: не считаны");
}

PagesStateView::PagesStateView(const ParameterModel& model, const DeviceSession& session,
                               HeaderPanel& header)
    : model(model), row(new QWidget(&header)), origin(new QLabel(row)), counter(new QLabel(row)) {
    row->setGeometry(RowPlace);
    Anchor(row, Qt::TopEdge | Qt::RightEdge);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The stretch before the labels pushes them to the right end of the row.
    layout->addStretch();
    layout->addWidget(origin);
    layout->addWidget(counter);
    origin->setToolTip(QStringLiteral("Откуда взяты значения на страницах настроек"));
    counter->setToolTip(QStringLiteral("Параметров, которые отправит запись в устройство"));
    row->show();

    connect(&model, &ParameterModel::ModifiedChanged, this, &PagesStateView::Show);
    connect(&model, &ParameterModel::Cleared, this, &PagesStateView::Show);
    connect(&model, &ParameterModel::OriginChanged, this, &PagesStateView::Show);
    connect(&session, &DeviceSession::BatchStarted, row, &QWidget::hide);
    connect(&session, &DeviceSession::BatchFinished, row, &QWidget::show);
    connect(&session, &DeviceSession::Ended, row, &QWidget::show);
    Show();
}

int PagesStateView::Left() const {
    return row->x();
}

// Without pages there are no values to speak of.
void PagesStateView::Show() {
    const int count = model.ModifiedCount();
    counter->setText(QStringLiteral("К записи: %1").arg(count));
    counter->setVisible(count > 0);
    origin->setText(OriginText(model.Origin()));
    origin->setVisible(!model.Parameters().empty());
}
