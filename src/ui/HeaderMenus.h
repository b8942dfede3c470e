#pragma once
// Further commands on a header picture button, in a menu that opens when the button is held or
// right-clicked: the button keeps its caption, its size and its click.
class QMenu;
class QToolButton;

// The button's menu, made on first use.
QMenu* HeaderButtonMenu(QToolButton* button);
