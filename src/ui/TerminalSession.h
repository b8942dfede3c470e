#pragma once
// The terminal talks to the connected device: typed commands are queued on the session's link,
// the lines the device sends are shown.
class DeviceSession;
class TerminalGroup;

void ConnectTerminal(DeviceSession& session, TerminalGroup& terminal);
