#pragma once
// The state of the connection in words beside the header's pictures: the ports being searched,
// the connected port with its baud rate and device type, the identification (and that it waits
// for "Главная"), an upload under way, and a lost connection until the next one.
class DeviceSession;
class PortDiscovery;
class PortTimer;
class TForm1;

void ShowConnectionState(DeviceSession& session, const PortDiscovery& discovery,
                         PortTimer& portTimer, TForm1& window);
