/*
 * Keeps a registry from each generated page (tab) to its inner panel and scroll bar, filled by
 * Register, and drives the panel's vertical offset from the bar's value. Resize events on tabs and
 * panels, caught by the event filter, refit the bar's range. The mouse wheel and application-wide
 * focus changes set the bar's value, and the bar's valueChanged connection then moves the panel.
 * The bar value is thus the panel row shown at the tab's top, and every scroll path goes through
 * it.
 */
#include "config/PageScrolling.h"

#include "config/GeneratedPages.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

PageScrolling::PageScrolling(QTabWidget* pages) : pages(pages) {
    // focusChanged reports focus moves in any window; a null focused widget ends the ancestor walk
    // in ShowFocused at once.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* focused) { ShowFocused(focused); });
}

void PageScrolling::Register(QWidget* tab, QWidget* panel, QScrollBar* bar) {
    registry[tab] = PageParts{panel, bar};
    // Both are filtered because a taller panel and a shorter tab both change how much is hidden.
    tab->installEventFilter(this);
    panel->installEventFilter(this);
    connect(bar, &QScrollBar::valueChanged, panel,
            [panel](int position) { panel->move(panel->x(), -position); });
}

const PageScrolling::PageParts* PageScrolling::PartsOf(const QWidget* tab) const {
    const auto found = registry.find(tab);
    return found == registry.end() ? nullptr : &found->second;
}

void PageScrolling::FitRange(const QWidget* tab, const PageParts& parts) {
    // Panel 1000 high in a tab 400 high: 600 hidden, so the bar runs 0 to 600 with a page step of
    // 400; with nothing hidden the bar is hidden too.
    const int hidden = std::max(0, parts.panel->height() - tab->height());
    parts.bar->setPageStep(std::max(1, tab->height()));
    parts.bar->setMaximum(hidden);
    parts.bar->setVisible(hidden != 0);
}

void PageScrolling::Panel2Resize(QWidget* panel) {
    // The panel's parent must be the registered tab; otherwise PartsOf finds nothing and the
    // resize is ignored.
    const QWidget* tab = panel->parentWidget();
    if (const PageParts* parts = PartsOf(tab))
        FitRange(tab, *parts);
}

void PageScrolling::TabSheet1Resize(QWidget* tab) {
    const PageParts* parts = PartsOf(tab);
    if (!parts)
        return;
    FitRange(tab, *parts);
    QWidget* panel = parts->panel;
    // Keeps the panel from ending above the tab's bottom once the tab grows: tab 400, panel 1000
    // at y -700 gives -600, so the bar becomes 600; a panel shorter than the tab goes back to 0.
    const int top = std::min(0, std::max(panel->y(), tab->height() - panel->height()));
    panel->move(panel->x(), top);
    parts->bar->setValue(-top);
}

bool PageScrolling::FormMouseWheel(QPoint globalPosition, int delta) {
    const int index = pages->currentIndex();
    // The fixed pages before firstGeneratedPage never scroll; false leaves the wheel to the
    // window.
    if (index < firstGeneratedPage)
        return false;
    QWidget* tab = pages->widget(index);
    const PageParts* parts = PartsOf(tab);
    if (!parts || !tab->rect().contains(tab->mapFromGlobal(globalPosition)))
        return false;
    // A delta of 120 moves the bar by 40; a positive delta lowers the value and scrolls up.
    // setValue keeps the result within the bar's range.
    parts->bar->setValue(parts->bar->value() - delta / 3);
    return true;
}

void PageScrolling::ShowFocused(QWidget* control) {
    // The walk stops at the first registered ancestor; a focused control outside the panel, such
    // as the bar itself, leaves the position alone.
    for (const QWidget* ancestor = control; ancestor; ancestor = ancestor->parentWidget()) {
        if (const PageParts* parts = PartsOf(ancestor)) {
            if (parts->panel->isAncestorOf(control))
                ScrollToShow(ancestor, *parts, control);
            return;
        }
    }
}

void PageScrolling::ScrollToShow(const QWidget* tab, const PageParts& parts,
                                 const QWidget* control) {
    const QRect area(control->mapTo(parts.panel, QPoint(0, 0)), control->size());
    int position = parts.bar->value();
    // Tab 400 high at value 0, control at y 450 and 30 high: its bottom row 479 is past 399, so
    // the value becomes 80.
    if (area.bottom() >= position + tab->height())
        position = area.bottom() + 1 - tab->height();
    // Checked second, so a control taller than the tab shows its top.
    if (area.top() < position)
        position = area.top();
    parts.bar->setValue(position);
}

bool PageScrolling::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        auto* widget = static_cast<QWidget*>(watched);
        // Only tabs and panels are filtered, so a widget that is not a registered tab is taken to
        // be a panel.
        if (Contains(widget))
            TabSheet1Resize(widget);
        else
            Panel2Resize(widget);
    }
    // False so the tab and the panel still get their own resize handling.
    return false;
}
