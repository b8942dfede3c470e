/*
 * Draws all of the window's pictures in code with QPainter. Draw makes a transparent, antialiased
 * pixmap of the logical size times the pixel ratio and has a painting callback fill it; DrawIcon
 * runs a callback at ratios 1 and 2 and scales it from a 32-unit design square to the icon's side.
 * Small shape helpers share the Navy and Sky colours and are combined by the exported functions
 * into the logo, the plug pictures and the icons.
 */
#include "ui/Pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace Pictures {

namespace {

const QColor Navy(0x1f, 0x3f, 0x7a);
const QColor Sky(0x3d, 0x8b, 0xd9);
const QColor Panel(0xfd, 0xfd, 0xfd);

using Painting = std::function<void(QPainter&)>;

// The pixmap holds size × pixelRatio physical pixels and declares the ratio, so it still lays out
// at its logical size: 36 × 37 at ratio 2 has 72 × 74 pixels. Filling it with transparent first
// keeps unpainted parts see-through.
QPixmap Draw(QSize size, qreal pixelRatio, const Painting& paint) {
    QPixmap pixmap(size * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return pixmap;
}

// Icons carry a 1x and a 2x drawing; Qt picks the one that fits the screen.
QIcon DrawIcon(int side, const Painting& paint) {
    QIcon icon;
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(Draw(QSize(side, side), ratio, [&](QPainter& painter) {
            // Icon painting uses a 32-unit square; a 24-pixel icon scales it by 0.75, so the point
            // (24, 14) lands at (18, 10.5).
            painter.scale(side / 32.0, side / 32.0);
            paint(painter);
        }));
    return icon;
}

// Round caps and joins keep the short strokes of small pictures from showing square ends.
QPen Stroke(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Signal arcs around a centre, as the device's radio.
void Waves(QPainter& painter, QPointF centre, qreal firstRadius, int count, qreal spacing,
           const QColor& colour, qreal width) {
    painter.setPen(Stroke(colour, width));
    painter.setBrush(Qt::NoBrush);
    for (int wave = 0; wave < count; ++wave) {
        const qreal radius = firstRadius + wave * spacing;
        const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        // Qt measures arc angles in sixteenths of a degree: each arc starts at 30° and spans 120°,
        // running from 30° to 150°, an upper arc centred straight above the centre.
        painter.drawArc(box, 30 * 16, 120 * 16);
    }
}

void Shield(QPainter& painter, QRectF box) {
    QPainterPath path;
    path.moveTo(box.center().x(), box.top());
    // The outline runs clockwise from the top middle: to the right shoulder at 18% of the height,
    // a curve down to the bottom point, a mirror curve up to the left shoulder, then closed back
    // to the top.
    path.lineTo(box.right(), box.top() + box.height() * 0.18);
    path.cubicTo(box.right(), box.top() + box.height() * 0.62, box.center().x() + box.width() * 0.2,
                 box.bottom() - box.height() * 0.1, box.center().x(), box.bottom());
    path.cubicTo(box.center().x() - box.width() * 0.2, box.bottom() - box.height() * 0.1,
                 box.left(), box.top() + box.height() * 0.62, box.left(),
                 box.top() + box.height() * 0.18);
    path.closeSubpath();
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, Sky);
    fill.setColorAt(1, Navy);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
}

void Plug(QPainter& painter, const QColor& badge, bool inserted) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge);
    painter.drawEllipse(QRectF(1, 1.5, 34, 34));
    painter.setBrush(Qt::white);
    // Unplugged, the plug and its prongs sit 4 units further right, leaving a gap at the socket,
    // and the tip narrows by half the gap, from 4 to 2 units wide.
    const qreal gap = inserted ? 0 : 4;
    // Socket on the left, plug with two prongs on the right.
    painter.drawRoundedRect(QRectF(7, 13, 7, 11), 2, 2);
    painter.drawRoundedRect(QRectF(18 + gap, 12, 8, 13), 2, 2);
    painter.drawRect(QRectF(14 + gap, 14.5, 4, 2));
    painter.drawRect(QRectF(14 + gap, 20.5, 4, 2));
    painter.drawRect(QRectF(26 + gap, 17.5, 4 - gap / 2, 2));
}

void Arrow(QPainter& painter, QPointF from, QPointF to, const QColor& colour) {
    painter.setPen(Stroke(colour, 2.6));
    painter.drawLine(from, to);
    // The direction is the unit vector from from to to, so from and to must differ. Each head
    // stroke goes back 6 units along it and 6 across, at 45° to the shaft: from (24, 4) to (24,
    // 14) the heads end at (18, 8) and (30, 8).
    const QPointF direction = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF side(-direction.y(), direction.x());
    painter.drawLine(to, to - direction * 6 + side * 6);
    painter.drawLine(to, to - direction * 6 - side * 6);
}

void Device(QPainter& painter) {
    painter.setPen(Stroke(Navy, 2));
    painter.setBrush(QColor(0xe8, 0xf0, 0xfa));
    painter.drawRoundedRect(QRectF(5, 17, 22, 12), 3, 3);
    painter.setBrush(Sky);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(9, 21, 4, 4));
}

void Folder(QPainter& painter) {
    painter.setPen(Stroke(QColor(0xb0, 0x80, 0x10), 1.6));
    painter.setBrush(QColor(0xf6, 0xc4, 0x4f));
    QPainterPath path;
    path.moveTo(4, 27);
    path.lineTo(4, 9);
    path.lineTo(12, 9);
    path.lineTo(15, 12);
    path.lineTo(28, 12);
    path.lineTo(28, 27);
    path.closeSubpath();
    painter.drawPath(path);
}

void Floppy(QPainter& painter) {
    painter.setPen(Stroke(Navy, 1.6));
    painter.setBrush(Sky);
    painter.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9, 5, 14, 8));
    painter.drawRect(QRectF(9, 17, 14, 10));
}

} // namespace

// The logo is drawn in its 686 × 120 logical units; the background fades from light blue to the
// panel colour over the first three quarters of the width and stays flat after that.
QPixmap Logo(qreal pixelRatio) {
    return Draw(QSize(686, 120), pixelRatio, [](QPainter& painter) {
        QLinearGradient background(0, 0, 686, 0);
        background.setColorAt(0, QColor(0xe9, 0xf1, 0xfb));
        background.setColorAt(0.75, Panel);
        painter.fillRect(QRect(0, 0, 686, 120), background);
        Shield(painter, QRectF(58, 22, 60, 72));
        // Centred at (88, 66) inside the shield, which spans 58 to 118 across and 22 to 94 down,
        // the three white arcs have radii 9, 17 and 25.
        Waves(painter, QPointF(88, 66), 9, 3, 8, Qt::white, 3);
        QFont title(QStringLiteral("DejaVu Sans"));
        title.setPixelSize(38);
        title.setBold(true);
        painter.setFont(title);
        painter.setPen(Navy);
        painter.drawText(QPointF(138, 64), QStringLiteral("ТЕРНВЕЛЛ"));
        QFont subtitle(QStringLiteral("DejaVu Sans"));
        subtitle.setPixelSize(15);
        painter.setFont(subtitle);
        painter.setPen(QColor(0x55, 0x60, 0x70));
        painter.drawText(QPointF(140, 90),
                         QStringLiteral("Программатор охранных GSM-устройств Korvan"));
        painter.setPen(Stroke(Sky, 2));
        painter.drawLine(QPointF(140, 74), QPointF(470, 74));
    });
}

QPixmap Idle(qreal pixelRatio) {
    return Draw(QSize(36, 37), pixelRatio,
                [](QPainter& painter) { Plug(painter, QColor(0x9a, 0xa3, 0xad), false); });
}

QPixmap Connected(qreal pixelRatio) {
    return Draw(QSize(36, 37), pixelRatio,
                [](QPainter& painter) { Plug(painter, QColor(0x2e, 0xa0, 0x4a), true); });
}

// Header icons are 24 pixels wide; the device arrow points down toward the device for reading and
// up away from it for writing, and the file arrow points up into the folder.
QIcon HeaderButtonIcon(HeaderButton button) {
    return DrawIcon(24, [button](QPainter& painter) {
        switch (button) {
        case HeaderButton::ReadDevice:
            Device(painter);
            Arrow(painter, QPointF(24, 4), QPointF(24, 14), QColor(0x2e, 0xa0, 0x4a));
            break;
        case HeaderButton::WriteDevice:
            Device(painter);
            Arrow(painter, QPointF(24, 14), QPointF(24, 3), QColor(0xd0, 0x5a, 0x20));
            break;
        case HeaderButton::ReadFile:
            Folder(painter);
            Arrow(painter, QPointF(16, 30), QPointF(16, 17), Navy);
            break;
        case HeaderButton::WriteFile:
            Floppy(painter);
            break;
        }
    });
}

QIcon MainTabIcon() {
    return DrawIcon(32, [](QPainter& painter) {
        Shield(painter, QRectF(5, 2, 22, 27));
        Waves(painter, QPointF(16, 20), 3.5, 2, 4, Qt::white, 1.8);
    });
}

QIcon RadioTabIcon() {
    return DrawIcon(32, [](QPainter& painter) {
        painter.setPen(Stroke(Navy, 2.4));
        painter.drawLine(QPointF(16, 14), QPointF(16, 29));
        painter.drawLine(QPointF(10, 29), QPointF(22, 29));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Sky);
        painter.drawEllipse(QRectF(13, 10, 6, 6));
        Waves(painter, QPointF(16, 13), 6, 2, 5, Sky, 2);
    });
}

} // namespace Pictures
