/*
 * Paints the group box itself: a rounded frame that starts half a text line down when there is a
 * title, and the title centred in a filled strip over the frame line, dimmed when the box is
 * disabled.
 */
#include "ui/GroupFrame.h"

#include <QPainter>

void GroupFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const qreal frameTop = title().isEmpty() ? 0 : metrics.height() / 2.0;
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRoundedRect(QRectF(0.5, frameTop + 0.5, width() - 1.0, height() - frameTop - 1.0),
                            3, 3);
    if (title().isEmpty())
        return;
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(caption, palette().color(backgroundRole()));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter, title());
}
