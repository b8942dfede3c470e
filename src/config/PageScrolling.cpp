#include "config/PageScrolling.h"

#include <QEvent>
#include <QScrollBar>
#include <QTabWidget>

#include <algorithm>

namespace {

// Fixed pages ("Главная", "Радиоустройства") come first.
constexpr int firstGeneratedPage = 2;

} // namespace

PageScrolling::PageScrolling(QTabWidget* pages) : pages(pages) {}

void PageScrolling::Register(QWidget* tab, QWidget* panel, QScrollBar* bar) {
    registry[tab] = PageParts{panel, bar};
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
    const int hidden = std::max(0, parts.panel->height() - tab->height());
    parts.bar->setPageStep(std::max(1, tab->height()));
    parts.bar->setMaximum(hidden);
    parts.bar->setVisible(hidden != 0);
}

void PageScrolling::Panel2Resize(QWidget* panel) {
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
    const int top = std::min(0, std::max(panel->y(), tab->height() - panel->height()));
    panel->move(panel->x(), top);
    parts->bar->setValue(-top);
}

bool PageScrolling::FormMouseWheel(QPoint globalPosition, int delta) {
    const int index = pages->currentIndex();
    if (index < firstGeneratedPage)
        return false;
    QWidget* tab = pages->widget(index);
    const PageParts* parts = PartsOf(tab);
    if (!parts || !tab->rect().contains(tab->mapFromGlobal(globalPosition)))
        return false;
    parts->bar->setValue(parts->bar->value() - delta / 3);
    return true;
}

bool PageScrolling::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        auto* widget = static_cast<QWidget*>(watched);
        if (Contains(widget))
            TabSheet1Resize(widget);
        else
            Panel2Resize(widget);
    }
    return false;
}
