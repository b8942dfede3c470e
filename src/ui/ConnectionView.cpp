/*
 * Ties session signals to the "Подключение" group, the header's connected picture and the wait
 * window. Started fills the port, shows the connected picture, locks the device type list and
 * opens the wait window. Ended undoes these. Version and serial changes go straight into their
 * controls.
 */
#include "ui/ConnectionView.h"

#include "qtsupport/QtText.h"
#include "session/DeviceSession.h"
#include "ui/ConnectionGroup.h"
#include "ui/TForm1.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void ShowConnection(DeviceSession& session, TForm1& window) {
    // The lambdas hold the group and window by reference. Each connection's context object (the
    // window, label or field) removes it when that object is destroyed.
    const ConnectionGroup& group = window.Main().Connection();
    QObject::connect(&session, &DeviceSession::Started, &window,
                     [&window, &group](const TString& portName) {
                         group.PortLabel()->setText(ToQString(portName));
                         window.Header().ShowConnected(true);
                         group.DeviceTypeList()->setEnabled(false);
                         window.ShowWaitWindow();
                     });
    // The first reply line closes the wait window; so does the end of the session.
    QObject::connect(&session, &DeviceSession::ReplyArriving, &window,
                     [&window] { window.CloseWaitWindow(); });
    QObject::connect(&session, &DeviceSession::Ending, &window,
                     [&window] { window.CloseWaitWindow(); });
    QObject::connect(&session, &DeviceSession::Ended, &window, [&window, &group] {
        group.PortLabel()->clear();
        window.Header().ShowConnected(false);
        group.DeviceTypeList()->setEnabled(true);
    });
    QObject::connect(
        &session, &DeviceSession::VersionChanged, group.VersionLabel(),
        [&group](const TString& line) { group.VersionLabel()->setText(ToQString(line)); });
    QObject::connect(
        &session, &DeviceSession::SerialNumberChanged, group.SerialNumberField(),
        [&group](const TString& serial) { group.SerialNumberField()->setText(ToQString(serial)); });
}
