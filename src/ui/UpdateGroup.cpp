#include "ui/UpdateGroup.h"

#include "qtsupport/Anchoring.h"
#include "qtsupport/Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

UpdateGroup::UpdateGroup(QWidget* page) : GroupFrame(page) {
    Controls::SetUpGroup(this, QStringLiteral("Обновление ПО"), QRect(408, 8, 591, 148));
    const std::array<QString, 3> uploadCaptions = {QStringLiteral("Записать прошивку"),
                                                   QStringLiteral("Записать профиль"),
                                                   QStringLiteral("Записать звуки")};
    for (size_t row = 0; row < rows.size(); ++row) {
        const int top = 16 + 27 * static_cast<int>(row);
        rows[row] = {Controls::ReadOnlyEdit(this, QRect(12, top, 421, 21)),
                     Controls::Button(this, QStringLiteral("..."), QRect(439, top, 24, 21)),
                     Controls::Button(this, uploadCaptions[row], QRect(469, top, 109, 21))};
    }
    // The status may use the whole row: the rate shows at its right end only during a transfer,
    // whose messages are short.
    statusLabel = Controls::ValueLabel(this, QString(), QRect(12, 97, 566, 16));
    rateLabel = Controls::ValueLabel(this, QString(), QRect(404, 97, 174, 16));
    rateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rateLabel->raise();
    progressBar = Controls::ProgressBar(this, QRect(12, 116, 490, 17));
    cancelButton = Controls::Button(this, QStringLiteral("Отмена"), QRect(508, 116, 70, 17));
    cancelButton->setEnabled(false);
    AnchorToWidth();
}

// The group grows with the window: the file fields, the status line and the bar take the width,
// the buttons keep to the right edge.
void UpdateGroup::AnchorToWidth() {
    const Qt::Edges growing = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge;
    const Qt::Edges right = Qt::TopEdge | Qt::RightEdge;
    for (const FileRow& row : rows) {
        Anchor(row.field, growing);
        Anchor(row.browseButton, right);
        Anchor(row.uploadButton, right);
    }
    Anchor(statusLabel, growing);
    Anchor(rateLabel, right);
    Anchor(progressBar, growing);
    Anchor(cancelButton, right);
}
