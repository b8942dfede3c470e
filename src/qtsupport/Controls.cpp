/*
 * Each builder creates its control as a child of the given parent, so the parent owns and deletes
 * it. It gives the control the regular weight through a font that carries nothing but the weight,
 * places it, and returns the typed pointer so the caller can go on setting it up. Group boxes and
 * row captions are switched to bold afterwards.
 */
#include "qtsupport/Controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace Controls {

// Only the weight is set, so everything else still comes from the window's font.
static void SetWeight(QWidget* control, QFont::Weight weight) {
    QFont font;
    font.setWeight(weight);
    control->setFont(font);
}

void SetRegularWeight(QWidget* control) {
    SetWeight(control, QFont::Normal);
}

void SetBoldWeight(QWidget* control) {
    SetWeight(control, QFont::Bold);
}

// Shared tail of the builders that take a full rectangle: the weight is set before the geometry,
// and the control keeps exactly that rectangle.
template <class Control> static Control* Regular(Control* control, QRect place) {
    SetRegularWeight(control);
    control->setGeometry(place);
    return control;
}

void SetUpGroup(QGroupBox* group, const QString& caption, QRect place) {
    group->setTitle(caption);
    SetBoldWeight(group);
    group->setGeometry(place);
}

QLabel* Label(QWidget* parent, const QString& text, QPoint place) {
    auto* label = new QLabel(text, parent);
    SetRegularWeight(label);
    label->move(place);
    // Sized after the move, so the label keeps its top-left corner and takes the size its text
    // needs in the regular weight.
    label->adjustSize();
    return label;
}

QLabel* ValueLabel(QWidget* parent, const QString& text, QRect place) {
    return Regular(new QLabel(text, parent), place);
}

QLabel* RowCaption(QWidget* parent, const QString& text, int top) {
    QLabel* caption = Label(parent, text, QPoint(12, top));
    SetBoldWeight(caption);
    // Label sized the caption for regular text. Bold text is wider, so it is sized again or its
    // end would be cut off.
    caption->adjustSize();
    return caption;
}

QPushButton* Button(QWidget* parent, const QString& text, QRect place) {
    return Regular(new QPushButton(text, parent), place);
}

QLineEdit* ReadOnlyEdit(QWidget* parent, QRect place) {
    auto* edit = Regular(new QLineEdit(parent), place);
    edit->setReadOnly(true);
    return edit;
}

QComboBox* ComboBox(QWidget* parent, QRect place, const QStringList& items) {
    auto* list = Regular(new QComboBox(parent), place);
    // With no items there is nothing to pick, so the box becomes editable and takes typed text.
    // With items it stays a plain drop-down.
    list->setEditable(items.isEmpty());
    list->addItems(items);
    return list;
}

QProgressBar* ProgressBar(QWidget* parent, QRect place, int maximum) {
    auto* bar = Regular(new QProgressBar(parent), place);
    // A maximum of 0 gives the range 0 to 0, which Qt shows as a busy indicator rather than a
    // filling bar.
    bar->setRange(0, maximum);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

} // namespace Controls
