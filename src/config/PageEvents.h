#pragma once
// The handlers the main window attaches to generated input controls, and the wiring that turns
// the controls' Qt events into calls of them.
#include <QObject>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;

class PageEvents {
public:
    virtual ~PageEvents() = default;
    virtual void EditEnter(QLineEdit* edit) = 0;
    // True when the text was accepted.
    virtual bool Edit11Exit(QLineEdit* edit) = 0;
    // The user left a field for another page and its text was refused: the field's page comes
    // back and the focus returns to it.
    virtual void ReturnToField(QLineEdit* edit) = 0;
    // True when the key is refused (it never reaches the edit).
    virtual bool Edit11KeyPress(QLineEdit* edit, const QKeyEvent& key) = 0;
    virtual void ComboBoxSelect(QComboBox* list) = 0;
    virtual void CheckBoxMouseDown(QCheckBox* box) = 0;
};

// Focus changes caused by another window or a pop-up (a message box, a context menu, switching
// applications) are not the user entering or leaving a field, and are not passed on.
class EditEventFilter : public QObject {
public:
    EditEventFilter(PageEvents& handlers, bool withKeys) : handlers(handlers), withKeys(withKeys) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PageEvents& handlers;
    bool withKeys;
};

class ControlEvents : public QObject {
public:
    explicit ControlEvents(PageEvents& handlers);

    void WireListEdit(QLineEdit* edit);  // enter, exit, key press
    void WireTableCell(QLineEdit* edit); // enter, exit
    void WireCombo(QComboBox* list);     // chosen by the user
    void WireCheck(QCheckBox* box);      // mouse button pressed on it

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PageEvents& handlers;
    EditEventFilter listEdits;
    EditEventFilter tableCells;
};
