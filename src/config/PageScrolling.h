#pragma once
// Vertical scrolling of the generated settings pages: each page holds an inner panel as tall as
// its content and a scroll bar that moves the panel. Scrolls by bar, by window resize and by the
// mouse wheel (40 pixels per notch), and follows the keyboard focus so the focused control is in
// sight.
#include <QObject>
#include <QPoint>

#include <unordered_map>

class QScrollBar;
class QTabWidget;
class QWidget;

class PageScrolling : public QObject {
public:
    explicit PageScrolling(QTabWidget* pages);

    void Register(QWidget* tab, QWidget* panel, QScrollBar* bar);
    void Clear() { registry.clear(); }
    bool Contains(const QWidget* tab) const { return registry.count(tab) != 0; }

    void Panel2Resize(QWidget* panel);
    void TabSheet1Resize(QWidget* tab);
    // The main window's wheel event over a generated page scrolls it; true when consumed.
    bool FormMouseWheel(QPoint globalPosition, int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PageParts {
        QWidget* panel;
        QScrollBar* bar;
    };

    const PageParts* PartsOf(const QWidget* tab) const;
    static void FitRange(const QWidget* tab, const PageParts& parts);
    // Scrolls just enough to show a control that got the focus on a generated page.
    void ShowFocused(QWidget* control);
    static void ScrollToShow(const QWidget* tab, const PageParts& parts, const QWidget* control);

    QTabWidget* pages;
    std::unordered_map<const QWidget*, PageParts> registry;
};
