/*
 * Builds the fixed-height header: the logo, two pictures at one place of which ShowConnected shows
 * one, the connection state and status labels, a hidden batch progress bar, and four picture
 * buttons on a painted background. Buttons are stored by their HeaderButton value. Widgets that
 * span the header are anchored left, top and right; the button group is anchored top and right
 * only.
 */
#include "ui/HeaderPanel.h"

#include "qtsupport/Anchoring.h"
#include "qtsupport/Controls.h"
#include "ui/GroupFrame.h"

#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace {

const QColor ButtonBackground(0xfd, 0xfd, 0xfd); // 16645629

QLabel* Picture(QWidget* parent, const QPixmap& pixmap, QRect place) {
    auto* picture = new QLabel(parent);
    picture->setPixmap(pixmap);
    picture->setGeometry(place);
    return picture;
}

// Setting the Window colour is not enough on its own: a plain child widget paints its background
// only when auto-fill is on.
void Paint(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

HeaderPanel::HeaderPanel(QWidget* window) : QWidget(window) {
    setGeometry(0, 0, window->width(), Height);
    const qreal ratio = devicePixelRatioF();
    Picture(this, Pictures::Logo(ratio), QRect(0, 0, 686, 120));
    idlePicture = Picture(this, Pictures::Idle(ratio), QRect(4, 8, 36, 37));
    connectedPicture = Picture(this, Pictures::Connected(ratio), QRect(4, 8, 36, 37));
    // Only the idle picture shows at first; ShowConnected swaps the two.
    connectedPicture->hide();
    // One line above the logo's emblem, up to the button group.
    connectionStateLabel = Controls::ValueLabel(this, QString(), QRect(44, 6, 636, 16));
    // As wide as the header: texts longer than a batch's status show while the bar is hidden.
    statusLabel = Controls::ValueLabel(this, QStringLiteral("Состояние"), QRect(15, 126, 988, 16));
    Anchor(statusLabel, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);

    auto* buttonBackground = new QWidget(this);
    buttonBackground->setGeometry(683, 0, 334, 120);
    Paint(buttonBackground, ButtonBackground);
    Anchor(buttonBackground, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);

    batchProgressBar = Controls::ProgressBar(this, QRect(268, 126, 735, 20));
    batchProgressBar->hide();
    Anchor(batchProgressBar, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);

    // Created last, so the group lies above the painted background, because Qt stacks siblings in
    // creation order.
    AddButtonGroup();
}

void HeaderPanel::AddButtonGroup() {
    auto* group = new GroupFrame(this);
    group->setGeometry(685, 8, 318, 98);
    Paint(group, ButtonBackground);
    Anchor(group, Qt::TopEdge | Qt::RightEdge);

    struct Place {
        HeaderButton button;
        QString caption;
        QRect place;
    };
    const Place places[] = {
        {HeaderButton::ReadDevice, QStringLiteral("Считать из устройства"), {12, 18, 156, 31}},
        {HeaderButton::ReadFile, QStringLiteral("Считать из файла"), {174, 18, 134, 31}},
        {HeaderButton::WriteDevice, QStringLiteral("Записать в устройство"), {12, 55, 156, 31}},
        {HeaderButton::WriteFile, QStringLiteral("Записать в файл"), {174, 55, 134, 31}},
    };
    for (const Place& place : places) {
        auto* button = new QToolButton(group);
        button->setText(place.caption);
        button->setIcon(Pictures::HeaderButtonIcon(place.button));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // Auto-raise keeps the buttons flat until the mouse is over them, so they blend into the
        // painted group.
        button->setAutoRaise(true);
        button->setGeometry(place.place);
        // Indexed by the enum's value; each of the four places gives exactly one button.
        buttons[static_cast<size_t>(place.button)] = button;
    }
}

void HeaderPanel::ShowConnected(bool connected) {
    // After each call exactly one of the two pictures is visible.
    idlePicture->setVisible(!connected);
    connectedPicture->setVisible(connected);
}
