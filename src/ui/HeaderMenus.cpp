/*
 * Gives a header tool button a menu on first use. Holding the button opens the menu, a right click
 * pops it up at the cursor, and a hint is appended to the tooltip.
 */
#include "ui/HeaderMenus.h"

#include <QMenu>
#include <QToolButton>

QMenu* HeaderButtonMenu(QToolButton* button) {
    // A second call returns the existing menu without adding another connection or hint.
    if (QMenu* menu = button->menu())
        return menu;
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    // A popup mode with its own arrow would take the width the caption needs.
    button->setPopupMode(QToolButton::DelayedPopup);
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        button, &QToolButton::customContextMenuRequested, menu,
        [button, menu](const QPoint& position) { menu->popup(button->mapToGlobal(position)); });
    const QString hint = QStringLiteral("Удерживайте кнопку или щёлкните правой кнопкой мыши: ещё "
                                        "команды");
    button->setToolTip(button->toolTip().isEmpty() ? hint : button->toolTip() + u'\n' + hint);
    return menu;
}
