/*
 * Hands a radio tab's devices three events: the session's end, each second of the port timer, and
 * an edit of a unit parameter on the settings pages.
 */
#include "ui/RadioTabSession.h"

#include "config/SettingsPages.h"
#include "session/DeviceSession.h"
#include "session/PortTimer.h"
#include "ui/RadioTab.h"

void FollowSession(RadioTab& tab, DeviceSession& session, SettingsPages& pages,
                   PortTimer& portTimer) {
    RadioDevices& devices = tab.Devices();
    // The tab is the context object, so Qt drops this connection when the tab is destroyed.
    QObject::connect(&session, &DeviceSession::Ended, &tab, [&tab, &devices] {
        tab.ShowTab(false);
        devices.SessionEnded();
    });
    portTimer.SetSecondHandler([&devices] { devices.Adding().SecondPassed(); });
    pages.SetUnitParameterHook(
        [&devices](int32_t number) { devices.Units().UnitParameterEdited(number); });
}
