/*
 * A tab widget with 32-pixel tab icons that asks its current style for the size of the page area.
 */
#include "ui/PageControl.h"

#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
    setIconSize(QSize(32, 32));
}

QSize PageControl::PageSize() const {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).size();
}
