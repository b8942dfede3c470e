#pragma once
// The group "Подключение", the header pictures and the wait window follow the session: found,
// identified, lost.
class DeviceSession;
class TForm1;

void ShowConnection(DeviceSession& session, TForm1& window);
