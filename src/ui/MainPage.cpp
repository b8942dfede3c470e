/*
 * Builds the main page at its design size and creates every group as a child of it, each placing
 * itself on the page. The terminal is then stretched to the page's bottom and anchored to all four
 * edges, while the update group follows only the left, top and right edges.
 */
#include "ui/MainPage.h"

#include "qtsupport/Anchoring.h"
#include "ui/ConnectionGroup.h"
#include "ui/GsmGroup.h"
#include "ui/GuardGroup.h"
#include "ui/KeysGroup.h"
#include "ui/PowerGroup.h"
#include "ui/SettingsGroup.h"
#include "ui/TerminalGroup.h"
#include "ui/UpdateGroup.h"

MainPage::MainPage(QWidget* parent, QSize designSize) : QWidget(parent) {
    resize(designSize);
    connection = new ConnectionGroup(this);
    gsm = new GsmGroup(this);
    power = new PowerGroup(this);
    guard = new GuardGroup(this);
    keys = new KeysGroup(this);
    settings = new SettingsGroup(this);
    update = new UpdateGroup(this);
    terminal = new TerminalGroup(this);

    // The terminal takes the page's height down to 10 pixels above its bottom edge.
    terminal->resize(terminal->width(), height() - terminal->y() - 10);
    // The update group only stretches sideways; the terminal also follows the bottom edge, so it
    // grows and shrinks with the page's height.
    Anchor(update, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    Anchor(terminal, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
}
