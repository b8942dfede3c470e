#pragma once
// The page control of the main window: tabs with 32 × 32 pictures above the pages.
#include <QTabWidget>

class PageControl : public QTabWidget {
    Q_OBJECT

public:
    explicit PageControl(QWidget* parent);

    // The size a page gets at the control's current size. Qt lays pages out only once the window
    // is shown; pages built before that take this size so their anchored controls start right.
    QSize PageSize() const;
};
