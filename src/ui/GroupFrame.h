#pragma once
// A group box drawn with its caption on the frame line, so the first row of controls can stand
// just below the caption as the window's places assume.
#include <QGroupBox>

class GroupFrame : public QGroupBox {
    Q_OBJECT

public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};
