/*
 * Builds the write-report texts from a WriteReport and the parameter model, and shows them in a
 * label placed on the header panel. WriteChecked gives the summary plus one tooltip line per
 * unconfirmed parameter, NothingToWrite gives a short notice, and BatchStarted blanks both the
 * label and its tooltip. Show elides the label text to the label's width and keeps the full text
 * in the tooltip.
 */
#include "ui/WriteReportView.h"

#include "config/ConfigurationTransfer.h"
#include "config/ParameterModel.h"
#include "qtsupport/Anchoring.h"
#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "ui/HeaderPanel.h"

#include <QLabel>
#include <QStringList>

namespace {

// Fixed place on the header at the window's design size; the constructor derives the width from
// right.
constexpr QPoint LabelPlace(268, 126);
constexpr int LabelHeight = 20;

QString LeftOutText(int leftOut) {
    return QStringLiteral("пустые числовые поля не записаны: %1").arg(leftOut);
}

// One line per unconfirmed parameter, with what the device holds when it answered.
QString UnconfirmedDetails(const WriteReport& report, const ParameterModel& model) {
    QStringList lines;
    for (int32_t number : report.unconfirmed) {
        const Parameter* parameter = model.FindParameter(number);
        // Numbers the model does not know are skipped, so the tooltip may list fewer lines than
        // report.unconfirmed holds.
        if (!parameter)
            continue;
        QString line = Caption(*parameter);
        // The device's value is added only when one was recorded; otherwise the line is the
        // caption alone.
        if (parameter->confirmed)
            line += QStringLiteral(" — в устройстве: «%1»").arg(ToQString(*parameter->confirmed));
        lines.append(line);
    }
    return lines.join(u'\n');
}

} // namespace

QString WriteReportText(const WriteReport& report, const ParameterModel& model) {
    QString text = QStringLiteral("Записано параметров: %1, ").arg(report.written);
    if (report.unconfirmed.empty()) {
        text += QStringLiteral("все подтверждены");
    } else {
        QStringList captions;
        for (int32_t number : report.unconfirmed)
            if (const Parameter* parameter = model.FindParameter(number))
                captions.append(Caption(*parameter));
        // The count comes from report.unconfirmed, not from captions, so unknown numbers still
        // count: 3 unconfirmed, 1 of them unknown, gives "(3)" followed by two captions.
        text += QStringLiteral("не подтверждены (%1): %2")
                    .arg(report.unconfirmed.size())
                    .arg(captions.join(QStringLiteral(", ")));
    }
    // Appended in either branch, after the confirmation part.
    if (report.leftOut > 0)
        text += QStringLiteral("; ") + LeftOutText(report.leftOut);
    return text;
}

QString NothingToWriteText(int leftOut) {
    // Zero left out means there were no changes at all; otherwise the count of skipped empty
    // numeric fields is given.
    if (leftOut == 0)
        return QStringLiteral("Нечего записывать: изменённых параметров нет");
    return QStringLiteral("Нечего записывать: ") + LeftOutText(leftOut);
}

WriteReportView::WriteReportView(ConfigurationTransfer& transfer, const ParameterModel& model,
                                 const DeviceSession& session, HeaderPanel& header, int right)
    : label(new QLabel(&header)) {
    // The width runs from the fixed left edge to 8 pixels before right: right 700 gives 700 - 8 -
    // 268 = 424. The anchoring then stretches it with the window.
    label->setGeometry(LabelPlace.x(), LabelPlace.y(), right - 8 - LabelPlace.x(), LabelHeight);
    Anchor(label, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    label->show();
    connect(&transfer, &ConfigurationTransfer::WriteChecked, this,
            [this, &model](const WriteReport& report) {
                Show(WriteReportText(report, model), UnconfirmedDetails(report, model));
            });
    connect(&transfer, &ConfigurationTransfer::NothingToWrite, this,
            [this](int leftOut) { Show(NothingToWriteText(leftOut), QString()); });
    // Blanking here removes the previous report before the next write's outcome arrives.
    connect(&session, &DeviceSession::BatchStarted, label, [this] { Show(QString(), QString()); });
}

// The whole text stays in the tooltip when the label is too narrow for it.
void WriteReportView::Show(const QString& text, const QString& details) {
    // Elided to the width at call time; a later resize does not re-elide text that is already set.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
    label->setToolTip(details.isEmpty() ? text : text + u'\n' + details);
}
