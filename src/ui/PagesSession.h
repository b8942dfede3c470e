#pragma once
// The window's page control and close follow the session: the status poll runs only while
// "Главная" is the active page, and closing the window ends everything the session runs.
class DeviceSession;
class TForm1;

void FollowPages(DeviceSession& session, TForm1& window);
