#pragma once
// Small builders for absolutely placed controls: each puts a control at
// its place (left, top, width, height in the parent's client area) with the program's look.
#include <QRect>
#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace Controls {

// A group box with a bold caption; its controls keep the regular weight.
void SetUpGroup(QGroupBox* group, const QString& caption, QRect place);
// Regular weight inside a bold-captioned group; everything else comes from the parent's font.
void SetRegularWeight(QWidget* control);
void SetBoldWeight(QWidget* control);
// A regular label sized to its fixed text, with its top-left corner at the point.
QLabel* Label(QWidget* parent, const QString& text, QPoint place);
// A regular label for changing values: its place is wide enough for the longest value.
QLabel* ValueLabel(QWidget* parent, const QString& text, QRect place);
// A bold row caption at left 12.
QLabel* RowCaption(QWidget* parent, const QString& text, int top);
QPushButton* Button(QWidget* parent, const QString& text, QRect place);
QLineEdit* ReadOnlyEdit(QWidget* parent, QRect place);
// A drop-down list (no typing) when items are given, otherwise an editable combo box.
QComboBox* ComboBox(QWidget* parent, QRect place, const QStringList& items = {});
// Smooth bar without text.
QProgressBar* ProgressBar(QWidget* parent, QRect place, int maximum = 100);

} // namespace Controls
