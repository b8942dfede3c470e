#pragma once
// The radio devices tab follows the session: the end of a session hides the tab and empties the
// list, the port timer's second beat runs the adding countdown, and leaving a unit parameter's
// edit on the settings pages updates the list.
class DeviceSession;
class PortTimer;
class RadioTab;
class SettingsPages;

void FollowSession(RadioTab& tab, DeviceSession& session, SettingsPages& pages,
                   PortTimer& portTimer);
