#pragma once
// Controls that change their value under the mouse wheel (drop-down lists, scrolling boxes) take
// the wheel only while they have the keyboard focus. Otherwise the wheel goes to their window,
// which scrolls what lies under the mouse, and the control is left as it was.
class QWidget;

void TakeWheelOnlyWithFocus(QWidget* control);
