#pragma once
// The group "Обновление ПО" follows the upload: its messages, progress, rate and end.
class Clock;
class DeviceSession;
class TForm1;

// clock times the transfer for its rate and the time left.
void ShowUploadProgress(DeviceSession& session, TForm1& window, const Clock& clock);
